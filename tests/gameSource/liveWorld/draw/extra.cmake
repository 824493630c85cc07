# These tests draw in a real window on the shared display.
set(TEST_RESOURCE_LOCK display)
