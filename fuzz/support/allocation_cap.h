// Memory and work limits for the targets whose input may ask for more than
// the machine has: a generator note may zero-fill a number to two billion
// digits, or nest repeated variables so that each level multiplies the text.
// Linking allocation_cap.cpp replaces the global operator new. While limits
// are armed, a request throws std::bad_alloc
// - when it would take the memory in use above `memory` more than when the
//   limits were armed, or is larger than `piece`: the machine is out of
//   memory, which the code under test must handle where it promises to;
// - and every request fails once `requests` requests or `bytes` bytes in all
//   were granted: the work is cut off, so that a run that churns through
//   small pieces still ends soon. After a cut-off the code under test may
//   fail anywhere; the caller ignores what comes of it.
#pragma once

#include <cstddef>

namespace velmora::fuzz {

struct AllocationLimits {
    size_t memory;   // bytes in use at once, above what was in use at arming
    size_t piece;    // bytes in one request
    size_t requests; // requests in all
    size_t bytes;    // bytes in all
};

/// Arms `limits` and starts counting afresh.
void armAllocationLimits(const AllocationLimits &limits);

/// Lifts the limits.
void disarmAllocationLimits();

/// Since arming: whether a request was refused for lack of memory, and
/// whether the work was cut off.
bool outOfMemory();
bool workCutOff();

/// Since arming: the bytes and requests granted, and the most bytes in use
/// at once (above the start).
size_t allocatedBytes();
size_t allocationCount();
size_t peakBytes();

} // namespace velmora::fuzz
