// Counts every allocation the benchmark program makes through operator new
// or malloc's C++ forms, so a benchmark can report allocations per call.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through any form of operator new since the start.
uint64_t allocationCount();

}  // namespace bench
