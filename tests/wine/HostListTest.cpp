// Slot 59 takes a list by value and frees its nodes and sentinel with the
// process heap, the heap a host's C runtime allocates them from. The nodes are
// built here with HeapAlloc; whether they were freed is read from a walk of
// the heap, and a second list that is not handed over shows that the walk
// does see blocks that are still in use.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "GlWindow.h"
#include "HeapBlocks.h"
#include "PluginModule.h"
#include "RawObject.h"

namespace {

struct Node {
    Node* next;
    Node* prev;
    uint32_t element[3];  // the library never looks at elements
};

// A circular doubly linked list on the process heap: the sentinel first, then
// the nodes in order.
std::vector<Node*> buildList(size_t count) {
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
    return blocks;
}

struct ListCase {
    const char* label;
    uint32_t mode;
    size_t count;
};

class HostListTest : public testing::TestWithParam<ListCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(window_.failure(), "");
        ASSERT_EQ(plugin().failure(), "");
    }
    GlWindow window_{32, 32, "list"};
};

TEST_P(HostListTest, FreesEveryNodeAndTheSentinel) {
    void* object = plugin().create(0, GetParam().mode);
    ASSERT_NE(object, nullptr);
    std::vector<Node*> handed = buildList(GetParam().count);
    std::vector<Node*> kept = buildList(1);
    ASSERT_EQ(handed.size(), GetParam().count + 1);
    ASSERT_EQ(kept.size(), 2u);

    HeapBlocks blocks;
    ASSERT_TRUE(blocks.take());
    for (Node* node : handed) {
        ASSERT_TRUE(blocks.isBusy(node)) << "the walk does not see a live block";
    }

    raw::ListArgument list{0xDEADBEEFu, handed[0], static_cast<uint32_t>(GetParam().count)};
    raw::call<void>(object, raw::kReserved59, list);

    ASSERT_TRUE(blocks.take());
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_FALSE(blocks.isBusy(handed[i])) << (i == 0 ? "sentinel" : "node ") << i;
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
}

const ListCase kLists[] = {
    {"CgEmpty", 0, 0},   {"CgOne", 0, 1},     {"CgMany", 0, 40},
    {"GlslEmpty", 1, 0}, {"GlslThree", 1, 3}, {"GlslMany", 1, 40},
};

INSTANTIATE_TEST_SUITE_P(Lists, HostListTest, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
