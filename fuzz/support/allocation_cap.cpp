/*
 * Counts every heap block by the allocator's usable size and, while armed, refuses requests made
 * through the replaced global new and delete operators. allocate() asks allowed() first, then
 * takes the block from malloc and updates the totals; release() subtracts the usable size before
 * freeing. Arming records the bytes in use as the base, so the memory limit weighs only growth
 * since arming. Arming also clears the flags and counters that the query functions report until
 * the next arming.
 */
#include "support/allocation_cap.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace velmora::fuzz {
namespace {

// What is in use is counted at all times (the sizes come from the
// allocator), so that memory freed while the limits are armed counts however
// it was obtained.
size_t inUse = 0;

bool armed = false;
AllocationLimits limits{};
size_t base = 0;
bool memoryRefused = false;
bool cutOff = false;
size_t granted = 0;
size_t requests = 0;
size_t peak = 0;

bool allowed(size_t n) {
    if (cutOff)
        return false;
    // Blocks freed since arming can bring inUse below base; then nothing counts as above it.
    const size_t above = inUse > base ? inUse - base : 0;
    // The sum is tested as `above > memory - n` so that it cannot overflow, and n > memory comes
    // first so the subtraction cannot wrap. With memory 16 MiB, above 15 MiB and n 2 MiB: 15 > 14,
    // so the request is refused.
    if (n > limits.piece || n > limits.memory || above > limits.memory - n) {
        memoryRefused = true;
        return false;
    }
    if (requests >= limits.requests || n > limits.bytes - granted) {
        // Sticky: once set, every later request fails at the first test until the next arming,
        // even one that would fit.
        cutOff = true;
        return false;
    }
    return true;
}

void *allocate(size_t n) {
    if (armed && !allowed(n))
        return nullptr;
    // malloc(0) may return null, so a zero-byte request takes one byte and a zero-size new does
    // not throw.
    void *p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        return nullptr;
    inUse += malloc_usable_size(p);
    if (armed) {
        granted += n;
        ++requests;
        // peak follows usable sizes, not requested sizes, so it can run ahead of what granted
        // suggests.
        if (inUse > base && inUse - base > peak)
            peak = inUse - base;
    }
    return p;
}

void release(void *p) {
    if (p == nullptr)
        return;
    inUse -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

void armAllocationLimits(const AllocationLimits &newLimits) {
    armed = true;
    limits = newLimits;
    base = inUse;
    memoryRefused = false;
    cutOff = false;
    granted = 0;
    requests = 0;
    peak = 0;
}

void disarmAllocationLimits() {
    armed = false;
}

bool outOfMemory() {
    return memoryRefused;
}

bool workCutOff() {
    return cutOff;
}

size_t allocatedBytes() {
    return granted;
}

size_t allocationCount() {
    return requests;
}

size_t peakBytes() {
    return peak;
}

} // namespace velmora::fuzz

// The replaced forms. The memory comes from malloc, so that AddressSanitizer
// still watches every byte of it.
void *operator new(size_t n) {
    if (void *p = velmora::fuzz::allocate(n))
        return p;
    throw std::bad_alloc();
}

void *operator new[](size_t n) {
    if (void *p = velmora::fuzz::allocate(n))
        return p;
    throw std::bad_alloc();
}

void *operator new(size_t n, const std::nothrow_t &) noexcept {
    return velmora::fuzz::allocate(n);
}

void *operator new[](size_t n, const std::nothrow_t &) noexcept {
    return velmora::fuzz::allocate(n);
}

void operator delete(void *p) noexcept {
    velmora::fuzz::release(p);
}

void operator delete[](void *p) noexcept {
    velmora::fuzz::release(p);
}

void operator delete(void *p, size_t) noexcept {
    velmora::fuzz::release(p);
}

void operator delete[](void *p, size_t) noexcept {
    velmora::fuzz::release(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept {
    velmora::fuzz::release(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept {
    velmora::fuzz::release(p);
}
