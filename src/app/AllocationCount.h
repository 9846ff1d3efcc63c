#pragma once

#include <cstdint>
#include <optional>

namespace app
{

// Heap allocations of the process so far (the program counts every operator new); nullopt in a
// sanitizer build, whose allocator is left alone.
std::optional<uint64_t> AllocationCount();

} // namespace app
