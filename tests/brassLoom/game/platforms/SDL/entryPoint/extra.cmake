# The end-to-end run starts the client program itself on a display of its own and types into
# it through the X server's test extension.
add_dependencies(${TEST_TARGET} Tandrel)
target_compile_definitions(${TEST_TARGET} PRIVATE TANDREL_PROGRAM_PATH="$<TARGET_FILE:Tandrel>")
target_link_libraries(${TEST_TARGET} PRIVATE X11 ${CMAKE_DL_LIBS})
