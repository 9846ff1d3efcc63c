/*
 * Replaces the global operator new and delete with malloc and free plus one shared atomic counter,
 * which AllocationCount() reads; an address sanitizer build gets nullopt and no replacement.
 */
#include "app/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)

std::optional<uint64_t> app::AllocationCount()
{
    return std::nullopt;
}

#else

// GCC pairs its own inlined operator new with these deletes and warns; both sides here are
// malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace
{
std::atomic<uint64_t> gAllocations{0};
}

std::optional<uint64_t> app::AllocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    // Relaxed order is enough because the counter guards no other data. Array new forwards to this
    // operator, so an array counts once.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failed allocation.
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

#endif
