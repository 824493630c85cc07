# The frame test draws in a real window on the shared display.
set(TEST_RESOURCE_LOCK display)
