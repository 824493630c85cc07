# Hand-made object records for the walls of the map window.
target_sources(gridPathSearchBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HandMadeObject.cpp)
