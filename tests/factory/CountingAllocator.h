// Counts the allocations the test program makes through operator new, so a
// test can show that a call allocated nothing, and can make one chosen
// allocation fail as a host out of address space would.
#pragma once

#include <cstddef>

long allocationCount();

// Blocks from operator new not yet given back.
long liveAllocations();

// The n-th allocation from now (1 for the next) fails once: the throwing
// form throws std::bad_alloc, the nothrow form gives null. 0 disarms.
void failAllocationNumber(long n);
// Whether the armed failure has happened.
bool allocationFailureHappened();
