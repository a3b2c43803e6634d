// Slot 59 takes a list by value and frees its nodes and sentinel with the
// process heap, the heap a host's C runtime allocates them from, or frees
// nothing when the ring does not come back to its sentinel. The nodes are
// built here with HeapAlloc; whether they were freed is read from a walk of
// the heap, and a second list that is not handed over shows that the walk
// does see blocks that are still in use.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "GlWindow.h"
#include "HeapBlocks.h"
#include "NamedCase.h"
#include "PluginModule.h"
#include "RawObject.h"

namespace {

struct Node {
    Node* next;
    Node* prev;
    uint32_t element[3];  // the library never looks at elements
};

// How the handed-over list is linked. Ring is the sound list; the others are
// damaged rings that the library must leave alone (freeing while walking
// them freed a node twice).
enum class Shape {
    Ring,           // sentinel -> 1 -> ... -> n -> sentinel
    NullLink,       // as Ring, but the next link of node `at` is null
    LoopBackToNode  // as Ring, but the last node links back to node `at`
};

// A circular doubly linked list on the process heap: the sentinel first, then
// the nodes in order.
std::vector<Node*> buildList(size_t count, Shape shape = Shape::Ring, size_t at = 0) {
    std::vector<Node*> blocks;
    for (size_t i = 0; i <= count; ++i) {
        auto node = static_cast<Node*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Node)));
        if (node == nullptr) {
            break;
        }
        node->element[0] = static_cast<uint32_t>(i);
        blocks.push_back(node);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i]->next = blocks[(i + 1) % blocks.size()];
        blocks[i]->prev = blocks[(i + blocks.size() - 1) % blocks.size()];
    }
    if (blocks.size() == count + 1) {
        if (shape == Shape::NullLink) {
            blocks[at]->next = nullptr;
        } else if (shape == Shape::LoopBackToNode) {
            blocks[count]->next = blocks[at];
        }
    }
    return blocks;
}

struct ListCase {
    const char* name;
    uint32_t mode;
    size_t nodes;  // besides the sentinel
    Shape shape;
    size_t at;
    uint32_t count;  // what the list object says
    bool freesAll;   // false: nothing may be freed
};
TQS_NAMED_CASE(ListCase)

class HostListTest : public testing::TestWithParam<ListCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
    }
    GlWindow window_{32, 32, "list"};
};

TEST_P(HostListTest, FreesEveryNodeAndTheSentinelOrNothing) {
    void* object = plugin().create(0, GetParam().mode);
    ASSERT_NE(object, nullptr);
    const ListCase& c = GetParam();
    std::vector<Node*> handed = buildList(c.nodes, c.shape, c.at);
    std::vector<Node*> kept = buildList(1);
    ASSERT_EQ(handed.size(), c.nodes + 1);
    ASSERT_EQ(kept.size(), 2u);

    HeapBlocks blocks;
    ASSERT_TRUE(blocks.take());
    for (Node* node : handed) {
        ASSERT_TRUE(blocks.isBusy(node)) << "the walk does not see a live block";
    }

    raw::ListArgument list{0xDEADBEEFu, handed[0], c.count};
    raw::call<void>(object, raw::kReserved59, list);

    ASSERT_TRUE(blocks.take());
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(blocks.isBusy(handed[i]), !c.freesAll) << (i == 0 ? "sentinel" : "node ") << i;
    }
    for (Node* node : kept) {
        EXPECT_TRUE(blocks.isBusy(node)) << "a block nobody freed looks free";
    }
    // The object answers normally afterwards: the call left the stack and the
    // object intact.
    EXPECT_EQ(raw::call<float>(object, raw::kHostScalar), 0.08f);
    for (Node* node : kept) {
        HeapFree(GetProcessHeap(), 0, node);
    }
    if (!c.freesAll) {
        for (Node* node : handed) {
            if (blocks.isBusy(node)) {
                HeapFree(GetProcessHeap(), 0, node);
            }
        }
    }
}

const ListCase kLists[] = {
    {"CgEmpty", 0, 0, Shape::Ring, 0, 0, true},
    {"CgOne", 0, 1, Shape::Ring, 0, 1, true},
    {"CgMany", 0, 40, Shape::Ring, 0, 40, true},
    {"GlslEmpty", 1, 0, Shape::Ring, 0, 0, true},
    {"GlslThree", 1, 3, Shape::Ring, 0, 3, true},
    {"GlslMany", 1, 40, Shape::Ring, 0, 40, true},
    // The ring decides, within count + 1 steps: a count too large still
    // frees the ring, one too small frees nothing.
    {"CgCountTooLarge", 0, 3, Shape::Ring, 0, 9, true},
    {"GlslCountTooSmall", 1, 3, Shape::Ring, 0, 2, false},
    {"CgCountTooSmall", 0, 1, Shape::Ring, 0, 0, false},
    {"GlslNullLink", 1, 3, Shape::NullLink, 2, 3, false},
    {"CgNullLinkAtTheSentinel", 0, 2, Shape::NullLink, 0, 2, false},
    {"GlslCycleSkippingTheSentinel", 1, 3, Shape::LoopBackToNode, 1, 3, false},
    {"CgCycleWithTheLargestCount", 0, 4, Shape::LoopBackToNode, 2, 0xFFFFFFFFu, false},
};

INSTANTIATE_TEST_SUITE_P(Lists, HostListTest, testing::ValuesIn(kLists), tqs::test::CaseName());

}  // namespace
