#pragma once

#include <cstdint>
#include <optional>

namespace eng
{

// The seed of the traffic's random stream for one run: the one given on the command line
// (`--traffic-seed`), else one derived from the run's global seed, so a run is reproducible.
class TrafficSeed
{
public:
    void SetOverride(std::optional<uint64_t> seed) { mOverride = seed; }
    std::optional<uint64_t> override() const { return mOverride; }
    uint64_t Seed() const;

private:
    std::optional<uint64_t> mOverride;
};

} // namespace eng
