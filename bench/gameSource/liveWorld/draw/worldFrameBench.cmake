# The frame is built from hand-made object records, as the tests build them.
target_sources(worldFrameBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HandMadeObject.cpp)
