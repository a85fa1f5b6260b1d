# Builds for 32-bit x86 Linux with Debian's cross compiler (package
# g++-i686-linux-gnu), as Debian builds for i386: cmake --preset x86-32.
#
# The programs run here without an emulator, on the i386 C library of
# package libc6-i386 (/lib/ld-linux.so.2). A cross compiler rather than
# -m32: g++-multilib, which -m32 needs, cannot be installed beside the
# cross compilers of the other architectures.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# Libraries, headers and packages come from the target's sysroot only; the
# build's own tools are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
