# Helpers shared by every CMake file of the project.

function(tandrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A static library of project code. A subsystem not yet written gets a placeholder source, so the
# tree builds and links the same way at every stage.
function(tandrel_library name)
    set(sources ${ARGN})
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/emptyLibrary.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    tandrel_warnings(${name})
endfunction()
