# The hit tests load sprites into a window on the one shared display.
set(TEST_RESOURCE_LOCK display)
