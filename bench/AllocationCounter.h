#pragma once

#include <cstdint>

namespace bench
{

// Heap allocations of the whole process so far (every operator new, counted by this binary's
// replacement of the global allocation functions). A benchmark reports the difference across
// its timed loop divided by the iterations.
uint64_t AllocationCount();

} // namespace bench
