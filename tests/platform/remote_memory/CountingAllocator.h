#pragma once
// The heap use of this test program, counted by its own allocator (CountingAllocator.cpp).
// Single-threaded measurements only: other threads' allocations count too.

namespace CountingAllocator {

long long bytesInUse();
// Starts a new peak at the bytes in use now, and returns them.
long long resetPeak();
// The most bytes in use since the last resetPeak().
long long peakBytes();

} // namespace CountingAllocator
