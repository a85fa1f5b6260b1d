// Factor pairs as the tests hold them: plain values that GoogleTest compares
// and prints, apart from the program's own FactorPair.

#ifndef ZORKAM_TESTS_SUPPORT_PAIR_LIST_H_
#define ZORKAM_TESTS_SUPPORT_PAIR_LIST_H_

#include <cstdint>
#include <utility>
#include <vector>

using Pair = std::pair<std::uint32_t, std::uint32_t>;
using PairList = std::vector<Pair>;

#endif  // ZORKAM_TESTS_SUPPORT_PAIR_LIST_H_
