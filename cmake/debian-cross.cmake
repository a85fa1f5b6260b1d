# Builds for another Debian architecture, ZORKAM_DEBIAN_ARCH (a row of
# cmake/debian-architectures.txt: i386, s390x, armhf, arm64, armel,
# mips64el, mipsel, ppc64el), with Debian's
# cross compiler g++-<triple>, whose C library lies in /usr/<triple>:
#
#   cmake --preset ARCH      (CMakePresets.json names the architecture)
#
# A cross compiler even for i386, rather than -m32: g++-multilib, which
# -m32 needs, cannot be installed beside the other cross compilers.
#
# Where amd64 cannot run the target's programs, they run under qemu-user.
# Without binfmt_misc a foreign program starts only as
# `qemu-<arch> -L /usr/<triple> PROGRAM`: CMAKE_CROSSCOMPILING_EMULATOR
# makes ctest and gtest_discover_tests start the test programs so, and
# cmake/program_launcher.cmake puts ZORKAM_PROGRAM_EMULATOR, qemu on the
# target's own C library (below), in front of the program that the
# black-box and fault tests start themselves. i386 programs run natively,
# on the C library of package libc6-i386.

set(ZORKAM_DEBIAN_ARCH "" CACHE STRING "The Debian architecture to build for")
# The checks that CMake compiles on its own read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORKAM_DEBIAN_ARCH)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian-architectures.txt zorkam_architecture
     REGEX "^${ZORKAM_DEBIAN_ARCH}[ \t]")
if(NOT ZORKAM_DEBIAN_ARCH OR NOT zorkam_architecture)
  message(FATAL_ERROR "ZORKAM_DEBIAN_ARCH is \"${ZORKAM_DEBIAN_ARCH}\": name an architecture "
                      "of cmake/debian-architectures.txt")
endif()
string(REGEX MATCHALL "[^ \t]+" zorkam_architecture "${zorkam_architecture}")
list(GET zorkam_architecture 1 zorkam_target_triple)
list(GET zorkam_architecture 2 CMAKE_SYSTEM_PROCESSOR)
list(GET zorkam_architecture 3 zorkam_qemu)

set(CMAKE_SYSTEM_NAME Linux)
# A compiler that is missing is named with its package here, before CMake
# fails to find it in words of its own.
find_program(zorkam_cross_compiler ${zorkam_target_triple}-g++ NO_CACHE)
if(NOT zorkam_cross_compiler)
  message(FATAL_ERROR "${zorkam_target_triple}-g++ is missing: "
                      "apt-get install g++-${zorkam_target_triple}")
endif()
set(CMAKE_C_COMPILER ${zorkam_target_triple}-gcc)
set(CMAKE_CXX_COMPILER ${zorkam_target_triple}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/sysroot.cmake)
zorkam_use_sysroot(/usr/${zorkam_target_triple})
# On 32-bit ARM, GCC notes that a std::vector<long long> is passed as GCC
# 7.1 changed it, a concern for linking with objects of older compilers
# only; the notes would bury a real warning in the build's output.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^armv")
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
endif()

# The test programs run under qemu on Debian's cross C library, beside
# the C++ library they need; it has no iconv modules, which the tests' own
# conversions need. The target's own libc6 package, unpacked into
# ZORKAM_TARGET_LIBC by tools/unpack_target_libc.sh, has them: they reach
# the guest alone through qemu's -E (a GCONV_PATH of the host's
# environment would send the host's iconv, in the test scripts, to
# foreign modules). The program itself needs the C library alone: it runs
# on that root, the libc6 that a user of the architecture has
# (cmake/program_launcher.cmake).
set(ZORKAM_TARGET_LIBC "" CACHE PATH
    "The target's libc6 package unpacked (tools/unpack_target_libc.sh)")

# Without qemu the program still builds, but no test could run it.
if(NOT zorkam_qemu STREQUAL "-")
  get_property(zorkam_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
  if((NOT DEFINED ZORKAM_BUILD_TESTS OR ZORKAM_BUILD_TESTS) AND NOT zorkam_in_try_compile)
    set(zorkam_tests_run ON)
  else()
    set(zorkam_tests_run OFF)
  endif()
  find_program(ZORKAM_QEMU ${zorkam_qemu})
  if(zorkam_tests_run AND NOT ZORKAM_QEMU)
    message(FATAL_ERROR "${zorkam_qemu} is missing: apt-get install qemu-user\n"
                        "The tests of the ${ZORKAM_DEBIAN_ARCH} build run under it; "
                        "-DZORKAM_BUILD_TESTS=OFF builds the program alone.")
  endif()
  if(zorkam_tests_run AND ZORKAM_TARGET_LIBC AND NOT EXISTS ${ZORKAM_TARGET_LIBC}/.unpacked)
    message(FATAL_ERROR "No C library of ${ZORKAM_DEBIAN_ARCH} is unpacked in "
                        "${ZORKAM_TARGET_LIBC}:\n"
                        " bash tools/unpack_target_libc.sh ${ZORKAM_DEBIAN_ARCH} "
                        "\"${ZORKAM_TARGET_LIBC}\"")
  endif()
  if(ZORKAM_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORKAM_QEMU} -L /usr/${zorkam_target_triple})
    if(ZORKAM_TARGET_LIBC)
      list(APPEND CMAKE_CROSSCOMPILING_EMULATOR
           -E GCONV_PATH=${ZORKAM_TARGET_LIBC}/usr/lib/${zorkam_target_triple}/gconv)
      set(ZORKAM_PROGRAM_EMULATOR ${ZORKAM_QEMU} -L ${ZORKAM_TARGET_LIBC})
    endif()
  endif()
endif()
