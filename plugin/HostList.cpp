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

void releaseHostList(const HostList& list) {
    HostListNode* sentinel = list.sentinel;
    if (sentinel == nullptr) {
        return;
    }
    // A broken ring (a null link) ends the walk instead of crashing the host.
    HostListNode* node = sentinel->next;
    while (node != nullptr && node != sentinel) {
        HostListNode* next = node->next;
        freeHostBlock(node);
        node = next;
    }
    freeHostBlock(sentinel);
}
