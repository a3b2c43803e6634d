// reserved59 owns the list it receives by value: it frees every node and then
// the sentinel, with the heap the host allocated them from (the C heap here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/foundation/BareShaderObject.h"
#include "tests/foundation/HeapWatch.h"
#include "tests/foundation/RawSlots.h"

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

// A ring broken by a null link is walked up to the break: the nodes reached
// and the sentinel are freed, nothing crashes.
TEST_F(HostListRelease, BrokenRingFreesWhatItReaches) {
    std::vector<Block> ring = {allocateNode(), allocateNode(), allocateNode()};
    linkRing(ring);
    ring[1].node->next = nullptr;

    size_t before = heapwatch::liveBytes();
    callReserved59(HostList{0, ring[0].node, 2});
    size_t after = heapwatch::liveBytes();

    EXPECT_EQ(before - after, ring[0].accounted + ring[1].accounted);
    std::free(ring[2].node);
}

}  // namespace
