# Builds for 64-bit IBM Z Linux (s390x, big-endian) with Debian's cross
# compiler (package g++-s390x-linux-gnu); the programs run under
# qemu-s390x (package qemu-user): cmake --preset s390x.

set(CMAKE_SYSTEM_PROCESSOR s390x)
set(zorkam_target_triple s390x-linux-gnu)
set(zorkam_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-qemu.cmake)
