#include "plugin/HostList.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

void freeHostBlock(void* block) {
#ifdef _WIN32
    if (block != nullptr) {
        HeapFree(GetProcessHeap(), 0, block);
    }
#else
    std::free(block);
#endif
}

namespace {

// Whether following next from the sentinel comes back to it within
// count + 1 steps without meeting a null link. A ring that never comes back
// (a cycle that skips the sentinel) is caught by keeping a marker node at
// steps 1, 2, 4, 8, ...: meeting the marker again means a loop, so even a
// huge count costs no more steps than the nodes that are there.
bool ringReturnsToSentinel(const HostListNode* sentinel, uint32_t count) {
    const uint64_t limit = static_cast<uint64_t>(count) + 1;
    const HostListNode* node = sentinel;
    const HostListNode* marker = sentinel;
    uint64_t nextMark = 1;
    for (uint64_t step = 1; step <= limit; ++step) {
        node = node->next;
        if (node == nullptr) {
            return false;
        }
        if (node == sentinel) {
            return true;
        }
        if (node == marker) {
            return false;
        }
        if (step == nextMark) {
            marker = node;
            nextMark *= 2;
        }
    }
    return false;
}

}  // namespace

void releaseHostList(const HostList& list) {
    HostListNode* sentinel = list.sentinel;
    if (sentinel == nullptr) {
        return;
    }
    // Nothing is freed until the whole ring is known to be sound: freeing
    // while walking a damaged ring frees a node twice (or reads freed
    // memory), and a leak is the host's lesser harm.
    if (!ringReturnsToSentinel(sentinel, list.count)) {
        return;
    }
    HostListNode* node = sentinel->next;
    while (node != sentinel) {
        HostListNode* next = node->next;
        freeHostBlock(node);
        node = next;
    }
    freeHostBlock(sentinel);
}
