set(TEST_RESOURCE_LOCK display)
