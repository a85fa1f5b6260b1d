# The part that every qemu-run cross toolchain file shares; each one sets
# zorkam_target_triple (the GNU triple of Debian's cross compiler, such as
# s390x-linux-gnu), zorkam_qemu (the qemu-user program of the target) and
# CMAKE_SYSTEM_PROCESSOR, then includes this file.
#
# The compiler is Debian's package g++-<triple>, whose C library lies in
# /usr/<triple>. Without binfmt_misc a foreign program starts only as
# `qemu-<arch> -L /usr/<triple> PROGRAM`: CMAKE_CROSSCOMPILING_EMULATOR
# makes ctest and gtest_discover_tests start the test programs so, and
# cmake/program_launcher.cmake puts it in front of the program that the
# black-box and fault tests start themselves.

set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${zorkam_target_triple}-gcc)
set(CMAKE_CXX_COMPILER ${zorkam_target_triple}-g++)

# Libraries, headers and packages come from the target's sysroot only; the
# build's own tools are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${zorkam_target_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's cross C library has no iconv modules, which the tests' own
# conversions need: those of the target's libc6 package, unpacked by
# tools/unpack_target_libc.sh, reach the guest alone through qemu's -E (a
# GCONV_PATH of the host's environment would send the host's iconv, in
# the test scripts, to foreign modules).
set(ZORKAM_TARGET_LIBC "" CACHE PATH
    "The target's libc6 package unpacked (tools/unpack_target_libc.sh), for its iconv modules")

find_program(ZORKAM_QEMU ${zorkam_qemu})
if(ZORKAM_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORKAM_QEMU} -L /usr/${zorkam_target_triple})
  if(ZORKAM_TARGET_LIBC)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR
         -E GCONV_PATH=${ZORKAM_TARGET_LIBC}/usr/lib/${zorkam_target_triple}/gconv)
  endif()
endif()
