#include "search/found_pairs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/recorded_pairs.h"

namespace {

// Every obtain and release of a node, in order, as the heap sees them.
struct HeapEvent {
  bool obtained;  // false: released
  void* node;
};
std::vector<HeapEvent> heap_log;

void* logging_obtain(std::size_t size) {
  EXPECT_EQ(sizeof(PairNode), size);
  void* node = std::malloc(size);
  heap_log.push_back(HeapEvent{true, node});
  return node;
}

void logging_release(void* node) {
  heap_log.push_back(HeapEvent{false, node});
  std::free(node);
}

// The nodes of the chain from the head to the tail, checking every link on
// the way; the tail holds no pair.
std::vector<PairNode*> chain_nodes() {
  const std::vector<PairNode*> nodes = register_nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(i == 0 ? nullptr : nodes[i - 1], nodes[i]->prev) << "node " << i;
  }
  if (!nodes.empty()) {
    EXPECT_EQ(0u, nodes.back()->first);
    EXPECT_EQ(0u, nodes.back()->second);
  }
  return nodes;
}

// The recorded pairs, in chain order, once every link is checked.
PairList checked_recorded_pairs() {
  chain_nodes();
  return recorded_pairs();
}

std::vector<void*> released_nodes() {
  std::vector<void*> released;
  for (const HeapEvent& event : heap_log) {
    if (!event.obtained) released.push_back(event.node);
  }
  return released;
}

// Opens the register on a heap that logs every node.
class FoundPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_log.clear();
    register_use_heap(logging_obtain, logging_release, std::abort);
    register_open();
  }

  void TearDown() override {
    if (!closed_) register_close();
    register_use_heap(std::malloc, std::free, std::abort);
  }

  // Closes the register inside a test, so that its releases can be seen.
  void close_register() {
    register_close();
    closed_ = true;
  }

  bool closed_ = false;
};

TEST_F(FoundPairsTest, OpenCreatesOneEmptyNode) {
  ASSERT_NE(nullptr, pair_register);
  EXPECT_EQ(0u, pair_register->first);
  EXPECT_EQ(0u, pair_register->second);
  EXPECT_EQ(nullptr, pair_register->next);
  EXPECT_EQ(nullptr, pair_register->prev);
  EXPECT_TRUE(register_is_empty());
  ASSERT_EQ(1u, heap_log.size());
  EXPECT_EQ(pair_register, heap_log[0].node);
}

TEST_F(FoundPairsTest, EmptyRegisterNeverFindsAMirror) {
  // The head is the tail and holds zeros, which are no pair.
  EXPECT_EQ(0, register_has_mirror(0, 0));
  EXPECT_EQ(0, register_has_mirror(1, 1));
  EXPECT_EQ(0, register_has_mirror(4294967295u, 4294967295u));
}

TEST_F(FoundPairsTest, MirrorTestLooksForTheSwappedPair) {
  struct Case {
    PairList recorded;
    std::uint32_t x, y;
    int expected;
  };
  const Case cases[] = {
      {{{4, 3}}, 3, 4, 1},
      {{{4, 3}}, 4, 3, 0},
      {{}, 5, 5, 0},
      {{{5, 5}}, 5, 5, 1},
      {{{0, 0}}, 0, 0, 1},
      {{{2, 6}, {3, 4}, {4, 3}}, 6, 2, 1},  // the first node
      {{{2, 6}, {3, 4}, {9, 7}}, 7, 9, 1},  // the last node before the tail
      {{{2, 6}, {3, 4}}, 2, 6, 0},
      {{{2, 6}, {3, 4}}, 6, 3, 0},  // one factor of each of two pairs
      {{{4294967295u, 1}}, 1, 4294967295u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << c.x << ", " << c.y << ") after " << c.recorded.size() << " pairs");
    register_close();
    register_open();
    for (const Pair& pair : c.recorded) register_record(pair.first, pair.second);
    EXPECT_EQ(c.expected, register_has_mirror(c.x, c.y));
  }
}

TEST_F(FoundPairsTest, RecordingTwiceLeavesTwoNodesAndTheTail) {
  EXPECT_EQ(0, register_record(7, 8));
  EXPECT_EQ(0, register_record(7, 8));
  EXPECT_FALSE(register_is_empty());
  const std::vector<PairNode*> nodes = chain_nodes();
  ASSERT_EQ(3u, nodes.size());
  EXPECT_EQ(7u, nodes[0]->first);
  EXPECT_EQ(8u, nodes[0]->second);
  EXPECT_EQ(7u, nodes[1]->first);
  EXPECT_EQ(8u, nodes[1]->second);
  EXPECT_EQ(nodes[1], nodes[0]->next);
  EXPECT_EQ(nodes[2], nodes[1]->next);
  EXPECT_EQ(nullptr, nodes[2]->next);
  EXPECT_EQ(nodes[1], nodes[2]->prev);
  // The head stays where it was opened; each record adds one node.
  EXPECT_EQ(heap_log[0].node, pair_register);
  EXPECT_EQ(3u, heap_log.size());
}

TEST_F(FoundPairsTest, CloseGivesBackTheTailFirstAndTheHeadLast) {
  for (const int recorded : {0, 1, 2, 5}) {
    SCOPED_TRACE(::testing::Message() << recorded << " pairs recorded");
    if (closed_) {
      heap_log.clear();
      register_open();
      closed_ = false;
    }
    for (int i = 0; i < recorded; ++i) register_record(static_cast<std::uint32_t>(i), 3);
    const std::vector<PairNode*> nodes = chain_nodes();
    ASSERT_EQ(static_cast<std::size_t>(recorded) + 1, nodes.size());
    const std::size_t obtained = heap_log.size();
    close_register();

    const std::vector<void*> released = released_nodes();
    ASSERT_EQ(nodes.size(), released.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(nodes[nodes.size() - 1 - i], released[i]) << "release " << i;
    }
    // Every node obtained is given back once, and nothing else is.
    std::multiset<void*> obtained_nodes;
    for (std::size_t i = 0; i < obtained; ++i) obtained_nodes.insert(heap_log[i].node);
    EXPECT_EQ(obtained_nodes, std::multiset<void*>(released.begin(), released.end()));
    EXPECT_EQ(obtained_nodes.size(), std::set<void*>(released.begin(), released.end()).size());
  }
}

TEST_F(FoundPairsTest, RecordAllAppendsAsRepeatedRecordsDo) {
  const FactorPair batch[] = {{2, 6}, {3, 4}, {4, 3}, {3, 4}, {0, 0}, {4294967295u, 1}};
  const PairList earlier = {{9, 9}, {1, 2}};
  for (std::size_t count = 0; count <= std::size(batch); ++count) {
    for (const bool with_earlier : {false, true}) {
      SCOPED_TRACE(::testing::Message() << count << " pairs, earlier " << with_earlier);
      register_close();
      register_open();
      if (with_earlier) {
        for (const Pair& pair : earlier) register_record(pair.first, pair.second);
      }
      PairList expected = checked_recorded_pairs();
      for (std::size_t i = 0; i < count; ++i)
        expected.emplace_back(batch[i].first, batch[i].second);

      const std::size_t obtained_before = heap_log.size();
      register_record_all(batch, count);
      EXPECT_EQ(expected, checked_recorded_pairs());
      EXPECT_EQ(obtained_before + count, heap_log.size());
      EXPECT_EQ(expected.empty(), register_is_empty());
    }
  }
}

// Hands out `obtains_left` nodes, then none.
int obtains_left = 0;
void* failing_obtain(std::size_t size) {
  if (obtains_left == 0) return nullptr;
  --obtains_left;
  return std::malloc(size);
}

// The register's part of running out: where a node cannot be obtained, it
// calls the policy it was given, which here ends the process with 42. What
// the program's own policy then does is pinned from outside
// (faults.out_of_memory).
void run_with_nodes_for(int obtains, void (*use)()) {
  obtains_left = obtains;
  register_use_heap(failing_obtain, std::free, [] { std::_Exit(42); });
  use();
}

TEST(FoundPairsDeathTest, NodeThatCannotBeObtainedCallsThePolicy) {
  // The head, at the opening.
  EXPECT_EXIT(run_with_nodes_for(0, [] { register_open(); }), ::testing::ExitedWithCode(42), "");
  // A pair recorded alone: the third after the head and two pairs.
  EXPECT_EXIT(run_with_nodes_for(3,
                                 [] {
                                   register_open();
                                   register_record(2, 6);
                                   register_record(3, 4);
                                   register_record(4, 3);
                                 }),
              ::testing::ExitedWithCode(42), "");
  // The second pair of a batch.
  EXPECT_EXIT(run_with_nodes_for(2,
                                 [] {
                                   register_open();
                                   const FactorPair pairs[] = {{2, 6}, {3, 4}, {4, 3}};
                                   register_record_all(pairs, 3);
                                 }),
              ::testing::ExitedWithCode(42), "");
}

}  // namespace
