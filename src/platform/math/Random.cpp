/*
 * Draws repeatable pseudo-random numbers from a 256-bit state and keeps one generator per
 * subsystem name in a process-wide registry. The integer, float and geometric samplers take their
 * bits from NextU64, so each draw moves the state that later ones read. New streams are seeded
 * from the global seed and their name. One mutex guards the registry, but not draws on a reference
 * that For has already returned, so threads sharing a stream need their own locking.
 */
#include "platform/math/Random.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng
{

namespace
{

uint64_t SplitMix64(uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1..63: at 0 the right shift would be by 64, which is undefined.
uint64_t RotateLeft(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

struct Streams
{
    std::mutex mutex;
    uint64_t globalSeed = 0;
    // Node-based so references handed out by For() stay valid as streams are added.
    std::map<std::string, std::unique_ptr<Random>, std::less<>> bySubsystem;
};

Streams& GetStreams()
{
    static Streams streams;
    return streams;
}

} // namespace

Random::Random(uint64_t seed)
{
    Seed(seed);
}

void Random::Seed(uint64_t seed)
{
    // splitmix64 spreads any seed (0 included) over the whole state, which is never all zero.
    uint64_t s = seed;
    for (uint64_t& word : mState)
        word = SplitMix64(s);
}

// The lock is held during each visit, so the callback must not call For, GlobalSeed, SetGlobalSeed
// or ForEachStream: std::mutex is not recursive.
void Random::ForEachStream(const std::function<void(std::string_view name, Random& stream)>& visit)
{
    Streams& streams = GetStreams();
    std::lock_guard lock(streams.mutex);
    for (auto& [name, stream] : streams.bySubsystem)
        visit(name, *stream);
}

void Random::SetState(const std::array<uint64_t, 4>& state)
{
    // An all-zero state would stick at zero; such a state is never produced, so it is refused.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) return;
    for (size_t i = 0; i < 4; ++i)
        mState[i] = state[i];
}

uint64_t Random::NextU64()
{
    // The result and t read the old state, so both come before the updates.
    uint64_t result = RotateLeft(mState[1] * 5, 7) * 9;
    uint64_t t = mState[1] << 17;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = RotateLeft(mState[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min) return min;
    // Widening first avoids int overflow when min is very negative and maxExclusive large.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
    // Reject the top sliver of the 64-bit range that does not divide evenly into span.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    // For span 10, limit is UINT64_MAX - 6, which leaves a whole multiple of 10 accepted values.
    uint64_t r = NextU64();
    while (r > limit)
        r = NextU64();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float maxInclusive)
{
    return min + (maxInclusive - min) * Value();
}

float Random::Value()
{
    // The top 24 bits give every multiple of 1/(2^24 - 1) in [0, 1] exactly.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

Vec3 Random::InsideUnitSphere()
{
    // Redrawing points outside the sphere keeps the density even; about 52% of the cube is
    // accepted.
    for (;;)
    {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::InsideUnitCircle()
{
    for (;;)
    {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere()
{
    for (;;)
    {
        Vec3 p = InsideUnitSphere();
        float sqr = glm::dot(p, p);
        // Points within 0.001 of the centre are redrawn, since dividing by a tiny length magnifies
        // rounding.
        if (sqr > 1e-6f) return p / std::sqrt(sqr);
    }
}

uint64_t Random::HashName(std::string_view name)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name)
    {
        // The cast stops bytes above 127 sign-extending where char is signed, which would change
        // the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

uint64_t Random::StreamSeed(uint64_t globalSeed, std::string_view subsystem)
{
    uint64_t s = globalSeed;
    return SplitMix64(s) ^ HashName(subsystem);
}

// Existing streams restart in place with the seed For would give them if created now, so a
// stream's first use may come before or after this call.
void Random::SetGlobalSeed(uint64_t seed)
{
    Streams& streams = GetStreams();
    std::lock_guard lock(streams.mutex);
    streams.globalSeed = seed;
    for (auto& [name, stream] : streams.bySubsystem)
        stream->Seed(StreamSeed(seed, name));
}

uint64_t Random::GlobalSeed()
{
    Streams& streams = GetStreams();
    std::lock_guard lock(streams.mutex);
    return streams.globalSeed;
}

Random& Random::For(std::string_view subsystem)
{
    Streams& streams = GetStreams();
    std::lock_guard lock(streams.mutex);
    auto it = streams.bySubsystem.find(subsystem);
    if (it == streams.bySubsystem.end())
        it = streams.bySubsystem
                 .emplace(std::string(subsystem),
                          std::make_unique<Random>(StreamSeed(streams.globalSeed, subsystem)))
                 .first;
    return *it->second;
}

} // namespace eng
