// Ride figures of every catalogue bike on flat street, and the proving-ground scenarios.

#include "BikeTestSupport.h"

#include "bike/Skidmarks.h"
#include "platform/math/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace biketest;

namespace
{

struct RideFigures
{
    float to50 = -1.0f;    // s from rest at full throttle
    float to100 = -1.0f;   // s
    float top = 0.0f;      // speed units within 30 s
    float stop100 = 0.0f;  // m to stop from 100 units, throttle pulled back
    float radius30 = 0.0f; // m, full lock held at 30 units
};

RideFigures Measure(size_t model)
{
    RideFigures f;
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        rig.Axis("Vertical", 1.0f);
        for (int i = 1; i <= 1500 && f.to100 < 0.0f; ++i)
        {
            rig.Steps(1);
            if (f.to50 < 0.0f && rig.bike->speed >= 50.0f) f.to50 = i * kStep;
            if (rig.bike->speed >= 100.0f) f.to100 = i * kStep;
        }
        rig.Axis("Vertical", -1.0f);
        const eng::Vec3 from = rig.position();
        for (int i = 0; i < 1500 && rig.bike->speed > 0.5f; ++i)
            rig.Steps(1);
        f.stop100 = eng::Vector3::Magnitude(rig.position() - from);
    }
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        rig.Axis("Vertical", 1.0f);
        for (int i = 0; i < 1500; ++i)
        {
            rig.Steps(1);
            f.top = std::max(f.top, rig.bike->speed);
        }
    }
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        for (int i = 0; i < 900; ++i)
        {
            rig.Axis("Vertical", std::clamp((30.0f - rig.bike->speed) * 0.3f, -1.0f, 1.0f));
            if (i == 300) rig.Axis("Horizontal", 1.0f);
            rig.Steps(1);
        }
        const float yawRate = std::fabs(rig.body().angularVelocity().y);
        f.radius30 = (rig.bike->speed / 2.7f) / std::max(yawRate, 1e-4f);
    }
    return f;
}

struct RideRow
{
    const char* bike;
    RideFigures expected;
};

// Measured on this build; a row fails when a figure drifts by more than 10 % (top speed 3 %).
const RideRow kRows[] = {
    {"Street 125", {7.78f, 15.56f, 151.5f, 147.2f, 24.3f}},
    {"Roadster 600", {6.66f, 13.30f, 215.1f, 127.8f, 20.8f}},
    {"Trail 450", {5.70f, 11.40f, 170.2f, 110.5f, 28.1f}},
    {"Superbike 1000", {5.06f, 10.14f, 240.2f, 100.0f, 14.6f}},
};

} // namespace

TEST(BikeRide, EachBikeHoldsItsRow)
{
    ASSERT_EQ(std::size(kRows), game::BikeModels().size());
    for (size_t m = 0; m < std::size(kRows); ++m)
    {
        const RideRow& row = kRows[m];
        SCOPED_TRACE(row.bike);
        EXPECT_EQ(game::BikeModels()[m].name, row.bike);
        const RideFigures got = Measure(m);
        std::printf("| %s | %.2f | %.2f | %.1f | %.1f | %.1f |\n", row.bike, got.to50, got.to100, got.top,
                    got.stop100, got.radius30);
        EXPECT_NEAR(got.to50, row.expected.to50, 0.1f * row.expected.to50);
        EXPECT_NEAR(got.to100, row.expected.to100, 0.1f * row.expected.to100);
        EXPECT_NEAR(got.top, row.expected.top, 0.03f * row.expected.top);
        EXPECT_NEAR(got.stop100, row.expected.stop100, 0.1f * row.expected.stop100);
        EXPECT_NEAR(got.radius30, row.expected.radius30, 0.1f * row.expected.radius30);
    }
}
