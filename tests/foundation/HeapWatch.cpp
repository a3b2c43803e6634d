#include "tests/foundation/HeapWatch.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// Declared by the sanitizer's allocator interface, whose header this
// toolchain does not ship.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heapwatch {

#if defined(__SANITIZE_ADDRESS__)
size_t liveBytes() {
    return __sanitizer_get_current_allocated_bytes();
}
#elif defined(__GLIBC__)
size_t liveBytes() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#else
size_t liveBytes() {
    return 0;
}
#endif

// A replaced allocator (valgrind's, for one) leaves the statistics still:
// probe that an allocation shows before trusting them.
bool available() {
    size_t before = liveBytes();
    void* volatile probe = std::malloc(4096);
    size_t during = liveBytes();
    std::free(probe);
    return probe != nullptr && during > before;
}

}  // namespace heapwatch
