// Reads how many bytes the C heap counts as allocated, so a test can see
// which blocks an operation returned to it.
#pragma once

#include <cstddef>

namespace heapwatch {

// False on a platform where the count cannot be read; tests skip then.
bool available();

// Bytes in use: glibc's arena statistics, or AddressSanitizer's allocator
// statistics in the sanitizer build (which replaces the C heap).
size_t liveBytes();

}  // namespace heapwatch
