#include "support/allocation_cap.h"

#include <cstdlib>
#include <new>

namespace velmora::fuzz {
namespace {

// What is granted past the budget after a refusal, for the report of it.
constexpr size_t kGrace = size_t{8} << 20;

bool armed = false;
bool refused = false;
size_t budget = 0;
size_t single = 0;
size_t requested = 0;
size_t requests = 0;

bool allowed(size_t n) {
    if (!armed)
        return true;
    if (n > single || n > budget - requested) {
        refused = true;
        budget = requested + kGrace;
        return false;
    }
    requested += n;
    ++requests;
    return true;
}

void *allocate(size_t n) {
    if (!allowed(n))
        return nullptr;
    return std::malloc(n == 0 ? 1 : n);
}

} // namespace

void armAllocationBudget(size_t newBudget, size_t singleLimit) {
    armed = true;
    refused = false;
    budget = newBudget;
    single = singleLimit;
    requested = 0;
    requests = 0;
}

void disarmAllocationBudget() {
    armed = false;
}

bool allocationRefused() {
    return refused;
}

size_t allocatedBytes() {
    return requested;
}

size_t allocationCount() {
    return requests;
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
    std::free(p);
}

void operator delete[](void *p) noexcept {
    std::free(p);
}

void operator delete(void *p, size_t) noexcept {
    std::free(p);
}

void operator delete[](void *p, size_t) noexcept {
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
