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

include(${CMAKE_CURRENT_LIST_DIR}/sysroot.cmake)
zorkam_use_sysroot(/usr/${zorkam_mingw_prefix})

find_program(ZORKAM_WINE wine)
if(ZORKAM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORKAM_WINE})
endif()
