#include "tests/foundation/HeapWatch.h"

#if defined(__SANITIZE_ADDRESS__)
// Declared by the sanitizer's allocator interface, whose header this
// toolchain does not ship.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heapwatch {

#if defined(__SANITIZE_ADDRESS__)
bool available() {
    return true;
}
size_t liveBytes() {
    return __sanitizer_get_current_allocated_bytes();
}
#elif defined(__GLIBC__)
bool available() {
    return true;
}
size_t liveBytes() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#else
bool available() {
    return false;
}
size_t liveBytes() {
    return 0;
}
#endif

}  // namespace heapwatch
