# Hand-made object records for the synthetic bank.
target_sources(objectSetBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HandMadeObject.cpp)
target_include_directories(objectSetBench PRIVATE ${CMAKE_SOURCE_DIR})
