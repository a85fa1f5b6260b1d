// Stops a fuzzer on a wrong result, so that libFuzzer keeps the input that
// showed it.

#ifndef ZORKAM_FUZZ_FUZZ_CHECK_H_
#define ZORKAM_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void fuzz_require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "wrong result: %s\n", what);
  std::abort();
}

// Like fuzz_require for two byte strings that must be equal; names the first
// byte where they differ.
inline void fuzz_require_equal(std::string_view actual, std::string_view expected,
                               const char* what) {
  if (actual == expected) return;
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  std::fprintf(stderr, "wrong result: %s: %zu bytes, expected %zu; first difference at %zu\n", what,
               actual.size(), expected.size(), i);
  std::abort();
}

#endif  // ZORKAM_FUZZ_FUZZ_CHECK_H_
