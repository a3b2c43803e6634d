// Counts the allocations the test program makes through operator new, so a
// test can show that a call allocated nothing.
#pragma once

#include <cstddef>

long allocationCount();
