# zorkam_elf_machine(VAR): sets VAR to the Machine that readelf -h shows in
# the ELF header of the programs this build makes, or to "" where that
# cannot be told or the processor is not listed here.
#
# A cross build expects the processor it was asked to build for
# (CMAKE_SYSTEM_PROCESSOR), so that one that took another compiler fails. A
# native build's CMAKE_SYSTEM_PROCESSOR is the kernel's, which a 32-bit build
# on a 64-bit kernel (Debian's i386 and armhf, built in a chroot on amd64 or
# arm64; powerpc on ppc64; x32 on amd64) does not share: it takes the
# target from the compiler's multiarch triple (CMAKE_LIBRARY_ARCHITECTURE,
# as on Debian), which names it exactly, and without one expects nothing
# unless its pointers are 64 bits wide.
function(zorkam_elf_machine var)
  if(CMAKE_CROSSCOMPILING)
    set(processor ${CMAKE_SYSTEM_PROCESSOR})
  elseif(CMAKE_LIBRARY_ARCHITECTURE)
    string(REGEX REPLACE "-.*" "" processor "${CMAKE_LIBRARY_ARCHITECTURE}")
  elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(processor ${CMAKE_SYSTEM_PROCESSOR})
  else()
    set(processor "")
  endif()
  # x86_64 covers x32 (x86_64-linux-gnux32) too, whose header says X86-64.
  if(processor MATCHES "^(x86_64|amd64|AMD64)$")
    set(machine "Advanced Micro Devices X86-64")
  elseif(processor MATCHES "^i[3-6]86$")
    set(machine "Intel 80386")
  elseif(processor MATCHES "^(aarch64|arm64)$")
    set(machine "AArch64")
  elseif(processor MATCHES "^arm")
    set(machine "ARM")
  elseif(processor MATCHES "^s390")
    set(machine "IBM S/390")
  elseif(processor MATCHES "^(ppc64|powerpc64)")
    set(machine "PowerPC64")
  elseif(processor MATCHES "^(ppc|powerpc)")
    set(machine "PowerPC")
  elseif(processor MATCHES "^riscv")
    set(machine "RISC-V")
  elseif(processor MATCHES "^mips")
    set(machine "MIPS R3000")
  elseif(processor MATCHES "^loongarch")
    set(machine "LoongArch")
  else()
    set(machine "")
  endif()
  set(${var} "${machine}" PARENT_SCOPE)
endfunction()
