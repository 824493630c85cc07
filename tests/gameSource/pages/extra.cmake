# These tests open windows on the one shared display; some warp the pointer or check the
# events of their window, so no two programs that open windows run at once.
set(TEST_RESOURCE_LOCK display)
