#pragma once

// Deterministic random numbers: our own xoshiro256** generator seeded through splitmix64, with our
// own range mapping, so a seed gives the same sequence on every platform and standard library.
// Each subsystem draws from its own stream (Random::For("traffic")), seeded from the global seed
// and a stable hash of the subsystem's name, so one subsystem drawing more never shifts another.

#include "platform/math/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace eng
{

class Random
{
public:
    explicit Random(uint64_t seed = 0);

    // Restarts the sequence from `seed`.
    void Seed(uint64_t seed);

    // Next raw 64 bits.
    uint64_t NextU64();
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min. No modulo bias.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, maxInclusive], both ends reachable.
    float Range(float min, float maxInclusive);
    // Uniform float in [0, 1], both ends reachable (24-bit resolution).
    float Value();
    // Uniform point inside (or on) the unit sphere / circle.
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    // Uniform unit vector.
    Vec3 OnUnitSphere();

    // The seed every subsystem stream derives from; setting it reseeds every stream at once
    // (references returned by For stay valid).
    static void SetGlobalSeed(uint64_t seed);
    static uint64_t GlobalSeed();
    // The stream of one subsystem, created on first use; lives for the whole process.
    static Random& For(std::string_view subsystem);
    // Every subsystem stream, by name in sorted order (a replay checks and restores their states).
    static void ForEachStream(const std::function<void(std::string_view name, Random& stream)>& visit);
    // The generator's whole state, to compare or put back.
    std::array<uint64_t, 4> State() const { return {mState[0], mState[1], mState[2], mState[3]}; }
    void SetState(const std::array<uint64_t, 4>& state);
    // Stable 64-bit hash (FNV-1a) of a subsystem name, the same on every platform.
    static uint64_t HashName(std::string_view name);

private:
    static uint64_t StreamSeed(uint64_t globalSeed, std::string_view subsystem);

    uint64_t mState[4] = {0, 0, 0, 0};
};

} // namespace eng
