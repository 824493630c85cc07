# The real client program, started on a display of its own by the harness of tests/support.
add_dependencies(${TEST_TARGET} Tandrel)
target_compile_definitions(${TEST_TARGET} PRIVATE TANDREL_PROGRAM_PATH="$<TARGET_FILE:Tandrel>")
set(TEST_LABELS e2e)
# A whole life and its playback take minutes under the sanitizers, more on a loaded machine.
set(TEST_TIMEOUT 900)
