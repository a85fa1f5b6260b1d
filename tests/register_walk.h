// Reads the found-pair register back, for the tests.

#ifndef ZORKAM_TESTS_REGISTER_WALK_H_
#define ZORKAM_TESTS_REGISTER_WALK_H_

#include <vector>

#include "search/found_pairs.h"
#include "tests/trial_division.h"

// The nodes of the register from the head to the tail, following `next`.
std::vector<PairNode*> register_nodes();

// The recorded pairs, in the order recorded (the tail left out).
FactorPairs recorded_pairs();

#endif  // ZORKAM_TESTS_REGISTER_WALK_H_
