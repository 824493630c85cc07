# The drawing tests open a window (sprites and the handwriting font need a GL context).
set(TEST_RESOURCE_LOCK display)
