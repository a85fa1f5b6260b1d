// The register of found pairs: every factor pair a sweep matched, in the
// order in which it met them, so that a sweep can ask whether a new match
// mirrors an earlier one.
//
// One register exists per run. It is a doubly linked chain of nodes that
// starts at pair_register and ends at the tail, a node that holds no pair.
// It keeps no count, no tail reference and no index: every operation walks
// from the head.
//
// In a run of the program the register is empty when the sweep starts, so
// the sweeps find mirrors from the walk itself and only record into it;
// they search it only for pairs recorded before them, and only tests record
// pairs before a sweep.
//
// REQUIRES: register_open before any other operation; nothing after
// register_close.

#ifndef ZORKAM_SEARCH_FOUND_PAIRS_H_
#define ZORKAM_SEARCH_FOUND_PAIRS_H_

#include <cstddef>
#include <cstdint>

struct PairNode {
  std::uint32_t first;   // 0 in the tail
  std::uint32_t second;  // 0 in the tail
  PairNode* next;        // the node recorded after this one; none in the tail
  PairNode* prev;        // the node before this one; none in the head
};

// The head of the chain; the tail itself while nothing is recorded. Each
// node is a heap block of its own, owned by the register.
extern PairNode* pair_register;

// Creates the head node, all fields 0 or none.
void register_open();

// 1 if the pair (y, x), the mirror of (x, y), is recorded; else 0.
int register_has_mirror(std::uint32_t x, std::uint32_t y);

// Appends the pair (x, y). Always 0.
int register_record(std::uint32_t x, std::uint32_t y);

struct FactorPair {
  std::uint32_t first;
  std::uint32_t second;
};

// Appends `count` pairs in order, as many calls of register_record would,
// walking the chain once.
void register_record_all(const FactorPair* pairs, std::size_t count);

// True while nothing is recorded.
bool register_is_empty();

// Gives back every node, the tail first and the head last.
void register_close();

// Where nodes come from, and what happens when none can be had: `obtain`
// gives a block of `size` bytes or null; on null the register calls
// `exhausted`, which must not return. Until the program installs its own
// policy, nodes come from std::malloc and std::free, and running out aborts.
using NodeObtainer = void* (*)(std::size_t size);
using NodeReleaser = void (*)(void* node);
using HeapExhausted = void (*)();
void register_use_heap(NodeObtainer obtain, NodeReleaser release, HeapExhausted exhausted);

#endif  // ZORKAM_SEARCH_FOUND_PAIRS_H_
