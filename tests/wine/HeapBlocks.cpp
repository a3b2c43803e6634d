/*
 * Records the addresses of busy heap blocks under the heap lock; lookups then search that record,
 * which stays as it was until the next take().
 */
#include "HeapBlocks.h"

#include <windows.h>

#include <algorithm>

namespace {
constexpr size_t kMaxBlocks = 1 << 18;
}

HeapBlocks::HeapBlocks() {
    busy_.reserve(kMaxBlocks);
}

bool HeapBlocks::take() {
    // Clearing keeps the reserved capacity for the next walk.
    busy_.clear();
    HANDLE heap = GetProcessHeap();
    if (!HeapLock(heap)) {
        return false;
    }
    PROCESS_HEAP_ENTRY entry = {};
    bool roomLeft = true;
    while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) {
            continue;
        }
        if (busy_.size() == busy_.capacity()) {
            roomLeft = false;
            break;
        }
        busy_.push_back(entry.lpData);
    }
    // HeapWalk returns false both at the end and on errors; the last error tells them apart and is
    // read before HeapUnlock can change it.
    bool walkedToTheEnd = roomLeft && GetLastError() == ERROR_NO_MORE_ITEMS;
    HeapUnlock(heap);
    return walkedToTheEnd;
}

bool HeapBlocks::isBusy(const void* data) const {
    return std::find(busy_.begin(), busy_.end(), data) != busy_.end();
}
