#include "platform/traffic/TrafficSeed.h"

#include "platform/math/Random.h"

namespace eng
{

uint64_t TrafficSeed::Seed() const
{
    if (mOverride) return *mOverride;
    // The generator mixes its seed (splitmix64), so a plain combination spreads well.
    return Random::GlobalSeed() ^ Random::HashName("traffic");
}

} // namespace eng
