# The page is logged in with the test harness's message builders on its fake game clock.
target_sources(hostileCrowdBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/ScriptedWorldServer.cpp
                                         ${CMAKE_SOURCE_DIR}/tests/support/LoopbackTcpServer.cpp
                                         ${CMAKE_SOURCE_DIR}/tests/support/FakeGameClock.cpp)
