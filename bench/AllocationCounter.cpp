#include "AllocationCounter.h"

#include "app/AllocationCount.h"

namespace bench
{
// The game's own counting allocation functions (src/app/AllocationCount.cpp, compiled into the
// benchmarks too) count every operator new of the process.
uint64_t AllocationCount()
{
    return app::AllocationCount().value_or(0);
}
} // namespace bench
