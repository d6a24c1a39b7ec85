// A memory limit for the targets whose input may ask for more memory than
// the machine has: a generator note may zero-fill a number to two billion
// digits, or nest repeated variables so that each level multiplies the
// text. Linking allocation_cap.cpp replaces the global operator new; while a
// budget is armed, a request above the single-request limit, or one that
// takes the bytes requested since arming above the budget, throws
// std::bad_alloc as on a machine with that little memory. After such a
// failure a little more is granted, so that the code under test can report
// it.
#pragma once

#include <cstddef>

namespace velmora::fuzz {

/// Starts counting: from now on at most `budget` bytes in all, and no single
/// request above `singleLimit`.
void armAllocationBudget(size_t budget, size_t singleLimit);

/// Stops counting; requests are no longer limited.
void disarmAllocationBudget();

/// Whether a request was refused since the budget was armed.
bool allocationRefused();

/// Bytes and requests granted since the budget was armed.
size_t allocatedBytes();
size_t allocationCount();

} // namespace velmora::fuzz
