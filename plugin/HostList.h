// How the library releases the list object that the host hands to
// reserved59 (HostList, declared with the table in plugin/ShaderObject.h).
#pragma once

#include "plugin/ShaderObject.h"

// Frees one block that the host allocated for a list node. On Windows this is
// the process heap (HeapFree on GetProcessHeap()), which is where the C
// runtimes of current host compilers allocate; elsewhere it is the C heap.
void freeHostBlock(void* block);

// Unlinks and frees every node of the ring and then the sentinel, but only
// when following next from the sentinel comes back to it within count + 1
// steps with no null link; otherwise frees nothing.
void releaseHostList(const HostList& list);
