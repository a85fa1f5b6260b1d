#include "search/found_pairs.h"

#include <cstdlib>

PairNode* pair_register = nullptr;

namespace {

NodeObtainer obtain_memory = std::malloc;
NodeReleaser release_memory = std::free;
HeapExhausted memory_exhausted = std::abort;

PairNode* obtain_node() {
  void* block = obtain_memory(sizeof(PairNode));
  if (block != nullptr) return static_cast<PairNode*>(block);
  memory_exhausted();
  std::abort();  // a policy that returns must not leave the register without its node
}

// A node holding no pair and linked after `prev` (none for the head).
PairNode* new_tail(PairNode* prev) {
  PairNode* node = obtain_node();
  *node = PairNode{0, 0, nullptr, prev};
  return node;
}

PairNode* tail_of_register() {
  PairNode* node = pair_register;
  while (node->next != nullptr) node = node->next;
  return node;
}

}  // namespace

void register_open() { pair_register = new_tail(nullptr); }

int register_has_mirror(std::uint32_t x, std::uint32_t y) {
  // The tail is never compared: its zeros are no pair.
  for (const PairNode* node = pair_register; node->next != nullptr; node = node->next) {
    if (node->first == y && node->second == x) return 1;
  }
  return 0;
}

int register_record(std::uint32_t x, std::uint32_t y) {
  const FactorPair pair{x, y};
  register_record_all(&pair, 1);
  return 0;
}

void register_record_all(const FactorPair* pairs, std::size_t count) {
  PairNode* tail = tail_of_register();
  for (std::size_t i = 0; i < count; ++i) {
    // The old tail takes the pair; a fresh node becomes the tail.
    tail->first = pairs[i].first;
    tail->second = pairs[i].second;
    tail->next = new_tail(tail);
    tail = tail->next;
  }
}

bool register_is_empty() { return pair_register->next == nullptr; }

void register_close() {
  PairNode* tail = tail_of_register();
  for (PairNode* node = tail->prev; node != nullptr; node = node->prev) {
    release_memory(node->next);
  }
  release_memory(pair_register);
  pair_register = nullptr;
}

void register_use_heap(NodeObtainer obtain, NodeReleaser release, HeapExhausted exhausted) {
  obtain_memory = obtain;
  release_memory = release;
  memory_exhausted = exhausted;
}
