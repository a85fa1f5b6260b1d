# Builds for 64-bit ARM Linux (Debian's arm64) with Debian's cross compiler
# (package g++-aarch64-linux-gnu); the programs run under qemu-aarch64
# (package qemu-user): cmake --preset arm64.

set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(zorkam_target_triple aarch64-linux-gnu)
set(zorkam_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-qemu.cmake)
