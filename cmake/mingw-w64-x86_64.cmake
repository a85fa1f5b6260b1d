# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, package g++-mingw-w64-x86-64-posix):
#
#   cmake --preset windows      (CMakePresets.json)
#
# Programs built here run on Linux through wine, which ctest and GoogleTest's
# test discovery use by themselves.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(zorkam_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zorkam_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zorkam_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${zorkam_mingw_prefix}-windres)

# Libraries, headers and packages come from the mingw sysroot only; the
# build's own tools are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${zorkam_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(ZORKAM_WINE wine)
if(ZORKAM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORKAM_WINE})
endif()
