# Builds for 32-bit ARM Linux with the hard-float ABI (Debian's armhf) with
# Debian's cross compiler (package g++-arm-linux-gnueabihf); the programs
# run under qemu-arm (package qemu-user): cmake --preset armhf.

set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(zorkam_target_triple arm-linux-gnueabihf)
set(zorkam_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-qemu.cmake)
