# Hand-made object records and the hand-made person.
target_sources(pointerHitTestBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HandMadeObject.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HandMadePerson.cpp)
target_include_directories(pointerHitTestBench PRIVATE ${CMAKE_SOURCE_DIR})
