// The list object that the host hands to reserved59 by value: three 32-bit
// words on the host's side (an ignored word, the sentinel, the count).
#pragma once

#include <cstdint>

struct HostListNode {
    HostListNode* next;
    HostListNode* prev;
};

struct HostList {
    uint32_t ignored;
    HostListNode* sentinel;
    uint32_t count;
};

// Frees one block that the host allocated for a list node. On Windows this is
// the process heap (HeapFree on GetProcessHeap()), which is where the C
// runtimes of current host compilers allocate; elsewhere it is the C heap.
void freeHostBlock(void* block);

// Unlinks and frees every node of the ring and then the sentinel, but only
// when following next from the sentinel comes back to it within count + 1
// steps with no null link; otherwise frees nothing.
void releaseHostList(const HostList& list);
