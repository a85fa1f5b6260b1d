# The fuzz build checks every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and instruments the program's own code for
# coverage (zorkam_coverage, used by zorkam_core) so that libFuzzer explores
# the program rather than the test oracles; the fuzzers link libFuzzer
# itself (fuzz/CMakeLists.txt). Needs clang.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzzers need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=fuzzer-no-link,address,undefined)
set(zorkam_coverage -fsanitize=fuzzer-no-link)
