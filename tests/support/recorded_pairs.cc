#include "tests/support/recorded_pairs.h"

std::vector<PairNode*> register_nodes() {
  std::vector<PairNode*> nodes;
  for (PairNode* node = pair_register; node != nullptr; node = node->next) nodes.push_back(node);
  return nodes;
}

PairList recorded_pairs() {
  const std::vector<PairNode*> nodes = register_nodes();
  PairList pairs;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    pairs.emplace_back(nodes[i]->first, nodes[i]->second);
  }
  return pairs;
}
