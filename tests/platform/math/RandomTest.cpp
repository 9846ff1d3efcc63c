#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace eng;

namespace
{

std::vector<uint64_t> Draw(Random& r, int n)
{
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.NextU64());
    return out;
}

// Restores the process-wide seed so other suites see the default streams.
struct RandomStreams : ::testing::Test
{
    uint64_t saved = Random::GlobalSeed();
    ~RandomStreams() override { Random::SetGlobalSeed(saved); }
};

} // namespace

TEST(Random, SameSeedSameSequenceOnEveryPlatform)
{
    Random a(42);
    Random b(42);
    EXPECT_EQ(Draw(a, 100), Draw(b, 100));
    Random c(43);
    EXPECT_NE(Draw(a, 10), Draw(c, 10));

    // Pinned values: splitmix64-seeded xoshiro256** must not change between builds or platforms,
    // or saved replays and tuned seeds would drift.
    Random pinned(0);
    EXPECT_EQ(pinned.NextU64(), 0x99EC5F36CB75F2B4ull);
    EXPECT_EQ(pinned.NextU64(), 0xBF6E1F784956452Aull);

    a.Seed(7);
    Random d(7);
    EXPECT_EQ(Draw(a, 5), Draw(d, 5));
}

TEST(Random, RangesStayInBoundsAndCoverThem)
{
    Random r(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    int wide = r.Range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);

    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 5000; ++i)
    {
        float v = r.Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);

    for (int i = 0; i < 500; ++i)
    {
        Vec3 s = r.InsideUnitSphere();
        ASSERT_LE(glm::dot(s, s), 1.0f);
        Vec2 c = r.InsideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
    }
}

TEST_F(RandomStreams, SubsystemStreamsAreIndependentAndReseedTogether)
{
    Random::SetGlobalSeed(99);
    EXPECT_EQ(Random::GlobalSeed(), 99u);
    Random& traffic = Random::For("traffic");
    Random& ads = Random::For("ads");
    EXPECT_EQ(&traffic, &Random::For("traffic"));
    EXPECT_NE(&traffic, &ads);

    std::vector<uint64_t> trafficFirst = Draw(traffic, 8);
    std::vector<uint64_t> adsFirst = Draw(ads, 8);
    EXPECT_NE(trafficFirst, adsFirst);

    // Drawing heavily from one stream leaves the other's sequence unchanged.
    Random::SetGlobalSeed(99);
    Draw(ads, 1000);
    EXPECT_EQ(Draw(traffic, 8), trafficFirst);

    // Same global seed, same streams; another seed, other streams.
    Random::SetGlobalSeed(99);
    EXPECT_EQ(Draw(ads, 8), adsFirst);
    Random::SetGlobalSeed(100);
    EXPECT_NE(Draw(ads, 8), adsFirst);

    // A stream made after the seed was set starts where the seed says, like one made before.
    Random::SetGlobalSeed(5);
    std::vector<uint64_t> lateStream = Draw(Random::For("late-subsystem"), 4);
    Random::SetGlobalSeed(5);
    EXPECT_EQ(Draw(Random::For("late-subsystem"), 4), lateStream);
    EXPECT_EQ(Random::HashName("traffic"), Random::HashName("traffic"));
    EXPECT_NE(Random::HashName("traffic"), Random::HashName("Traffic"));
}
