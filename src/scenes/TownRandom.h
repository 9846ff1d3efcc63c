#pragma once

#include <cstdint>

namespace game
{

// A small generator whose sequence is fixed by its seed on every platform and standard library
// (the standard distributions are not), so the town comes out the same everywhere.
class TownRandom
{
public:
    explicit TownRandom(uint64_t seed) : mState(seed) {}

    uint64_t Next()
    {
        uint64_t z = (mState += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    // Uniform in [0, count).
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }

private:
    uint64_t mState;
};

} // namespace game
