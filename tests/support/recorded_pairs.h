// Reads the found-pair register back, for the tests.

#ifndef ZORKAM_TESTS_SUPPORT_RECORDED_PAIRS_H_
#define ZORKAM_TESTS_SUPPORT_RECORDED_PAIRS_H_

#include <vector>

#include "search/found_pairs.h"
#include "tests/support/pair_list.h"

// The nodes of the register from the head to the tail, following `next`.
std::vector<PairNode*> register_nodes();

// The recorded pairs, in the order recorded (the tail left out).
PairList recorded_pairs();

#endif  // ZORKAM_TESTS_SUPPORT_RECORDED_PAIRS_H_
