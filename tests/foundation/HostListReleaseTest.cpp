// reserved59 owns the list it receives by value: it frees every node and then
// the sentinel, with the heap the host allocated them from (the C heap here).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/foundation/BareShaderObject.h"
#include "tests/foundation/HeapWatch.h"
#include "tests/support/NamedCase.h"
#include "tests/support/RawSlots.h"

namespace {

// Blocks large enough to bypass glibc's per-thread caches, so that freeing
// one shows at once in the arena statistics.
constexpr size_t kBlockSize = 4096;

struct Block {
    HostListNode* node;
    size_t accounted;  // what the heap counted for it
};

Block allocateNode() {
    size_t before = heapwatch::liveBytes();
    void* memory = std::malloc(kBlockSize);
    size_t after = heapwatch::liveBytes();
    return Block{static_cast<HostListNode*>(memory), after - before};
}

// Links the sentinel and the nodes into one ring, in order.
void linkRing(const std::vector<Block>& ring) {
    for (size_t i = 0; i < ring.size(); ++i) {
        HostListNode* next = ring[(i + 1) % ring.size()].node;
        ring[i].node->next = next;
        next->prev = ring[i].node;
    }
}

void callReserved59(HostList list) {
    BareShaderObject object(1, "Bare");
    rawslots::callSlot<void>(&object, rawslots::slotOfOperation(59), list);
}

class HostListRelease : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!heapwatch::available()) {
            GTEST_SKIP() << "no heap statistics on this platform";
        }
    }
};

TEST_F(HostListRelease, EmptyListFreesOnlyTheSentinel) {
    Block sentinel = allocateNode();
    Block outsider = allocateNode();  // not linked: must survive
    ASSERT_GT(sentinel.accounted, 0u);
    linkRing({sentinel});

    size_t before = heapwatch::liveBytes();
    callReserved59(HostList{0, sentinel.node, 0});
    size_t after = heapwatch::liveBytes();

    EXPECT_EQ(before - after, sentinel.accounted);
    std::free(outsider.node);
}

TEST_F(HostListRelease, RingOfThreeFreesEveryNodeAndTheSentinel) {
    std::vector<Block> ring = {allocateNode(), allocateNode(), allocateNode(), allocateNode()};
    size_t total = 0;
    for (const Block& b : ring) {
        ASSERT_GT(b.accounted, 0u);
        total += b.accounted;
    }
    linkRing(ring);

    size_t before = heapwatch::liveBytes();
    callReserved59(HostList{0xFFFFFFFF, ring[0].node, 3});
    size_t after = heapwatch::liveBytes();

    EXPECT_EQ(before - after, total);
}

TEST_F(HostListRelease, NullSentinelFreesNothing) {
    size_t before = heapwatch::liveBytes();
    callReserved59(HostList{0, nullptr, 0});
    size_t after = heapwatch::liveBytes();
    EXPECT_EQ(after, before);
}

// Lists whose ring is not sound, and counts that do not match the ring. The
// walk that decides comes first and frees nothing: either the whole ring is
// freed (it comes back to the sentinel within count + 1 steps, no null link)
// or nothing is. Freeing while walking a ring that skips the sentinel freed
// a node twice and aborted the host.
enum class Shape {
    Ring,           // sentinel -> 1 -> ... -> n -> sentinel
    NullLink,       // as Ring, but the next link of node `at` is null
    LoopBackToNode  // as Ring, but the last node links back to node `at`
};

struct ListCase {
    const char* name;
    size_t nodes;  // besides the sentinel
    Shape shape;
    size_t at;
    uint32_t count;
    bool freesAll;
};
TQS_NAMED_CASE(ListCase)

class HostListShape : public HostListRelease, public testing::WithParamInterface<ListCase> {};

TEST_P(HostListShape, FreesTheWholeRingOrNothing) {
    const ListCase& c = GetParam();
    std::vector<Block> ring;
    size_t total = 0;
    for (size_t i = 0; i <= c.nodes; ++i) {
        ring.push_back(allocateNode());
        ASSERT_GT(ring.back().accounted, 0u);
        total += ring.back().accounted;
    }
    linkRing(ring);
    if (c.shape == Shape::NullLink) {
        ring[c.at].node->next = nullptr;
    } else if (c.shape == Shape::LoopBackToNode) {
        ring[c.nodes].node->next = ring[c.at].node;
    }

    size_t before = heapwatch::liveBytes();
    callReserved59(HostList{0, ring[0].node, c.count});
    size_t after = heapwatch::liveBytes();

    if (c.freesAll) {
        EXPECT_EQ(before - after, total);
    } else {
        EXPECT_EQ(after, before);
    }
    if (after == before) {
        for (const Block& b : ring) {
            std::free(b.node);
        }
    }
}

const ListCase kListCases[] = {
    {"CountMatches", 3, Shape::Ring, 0, 3, true},
    {"CountTooLarge", 3, Shape::Ring, 0, 7, true},
    {"CountFarTooLarge", 3, Shape::Ring, 0, 0xFFFFFFFFu, true},
    {"CountTooSmall", 3, Shape::Ring, 0, 2, false},
    {"CountZeroWithNodes", 2, Shape::Ring, 0, 0, false},
    {"NullLinkInTheMiddle", 3, Shape::NullLink, 2, 3, false},
    {"NullLinkAtTheSentinel", 2, Shape::NullLink, 0, 2, false},
    {"NullLinkAtTheLastNode", 2, Shape::NullLink, 2, 5, false},
    {"CycleSkippingTheSentinel", 3, Shape::LoopBackToNode, 1, 3, false},
    {"CycleOfOneNode", 1, Shape::LoopBackToNode, 1, 1, false},
    // The loop is caught long before count + 1 steps.
    {"CycleWithTheLargestCount", 4, Shape::LoopBackToNode, 2, 0xFFFFFFFFu, false},
};

INSTANTIATE_TEST_SUITE_P(Shapes, HostListShape, testing::ValuesIn(kListCases),
                         tqs::test::CaseName());

}  // namespace
