# clang-tidy parses each source as clang would compile it. In a build by
# GCC for another system (mingw-w64), clang is told the compiler's target
# and given the compiler's header folders, except GCC's own compiler
# headers, whose intrinsics use builtins that clang lacks: clang keeps its
# own there.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE zorkam_tidy_target OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_CXX_CLANG_TIDY --extra-arg=--target=${zorkam_tidy_target})
foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(NOT folder MATCHES "/lib/gcc/[^/]+/[^/]+/include(-fixed)?$")
    list(APPEND CMAKE_CXX_CLANG_TIDY --extra-arg=-isystem${folder})
  endif()
endforeach()
