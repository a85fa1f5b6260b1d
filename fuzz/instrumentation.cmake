# The fuzz build instruments every target for coverage and checks it with
# AddressSanitizer and UndefinedBehaviorSanitizer; the fuzzers link
# libFuzzer itself (fuzz/CMakeLists.txt). Needs clang.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzzers need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=fuzzer-no-link,address,undefined)
