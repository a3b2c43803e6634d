/*
 * Replaces the program's global operator new and delete, so that each request raises a running
 * count and one chosen request can be refused. Arming stores an absolute position in that count;
 * countAndChoose compares each request with it and disarms on a match, so the failure happens
 * once. The live count moves only when a block is really obtained or given back.
 */
#include "tests/factory/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<long> gLive{0};
std::atomic<long> gFailAt{0};  // allocation count that fails; 0 for none
std::atomic<bool> gFailed{false};

// Counts one allocation; true when it is the one chosen to fail.
bool countAndChoose() {
    const long n = ++gAllocations;
    if (gFailAt.load() != 0 && n == gFailAt.load()) {
        gFailAt = 0;
        gFailed = true;
        return true;
    }
    return false;
}

void* allocate(std::size_t size) {
    // malloc(0) may return null, which the callers would take for exhaustion.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) {
        ++gLive;
    }
    return p;
}

void release(void* p) {
    if (p != nullptr) {
        --gLive;
        std::free(p);
    }
}
}  // namespace

long allocationCount() {
    return gAllocations.load();
}

long liveAllocations() {
    return gLive.load();
}

void failAllocationNumber(long n) {
    gFailed = false;
    // With 40 requests counted so far, n = 1 stores 41, the number the next request gets.
    gFailAt = n == 0 ? 0 : gAllocations.load() + n;
}

bool allocationFailureHappened() {
    return gFailed.load();
}

void* operator new(std::size_t size) {
    if (countAndChoose()) {
        throw std::bad_alloc();
    }
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (countAndChoose()) {
        return nullptr;
    }
    return allocate(size);
}

void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
