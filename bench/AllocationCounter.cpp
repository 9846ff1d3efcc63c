#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC pairs its own inlined operator new with these deletes and warns; the pair here is malloc/free
// on both sides.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace
{
std::atomic<uint64_t> gAllocations{0};
}

namespace bench
{
uint64_t AllocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace bench

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
