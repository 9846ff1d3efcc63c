// Ride figures of every catalogue bike on flat street, and the proving-ground scenarios.

#include "BikeTestSupport.h"

#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/engine/Registry.h"
#include "platform/math/VectorMath.h"
#include "platform/render/MeshFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

TEST(BikeRide, FullThrottleFromRestShiftsUpAndStaysUprightOnItsLine)
{
    BikeRig rig;
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    std::vector<int> gears{rig.bike->currentGear};
    float maxTilt = 0.0f;
    float speedAt5 = 0.0f;
    for (int i = 1; i <= 500; ++i)
    {
        rig.Steps(1);
        if (gears.empty() || gears.back() != rig.bike->currentGear) gears.push_back(rig.bike->currentGear);
        const eng::Vec3 e = rig.bikeObject->transform()->eulerAngles();
        for (float a : {e.x, e.z})
            maxTilt = std::max(maxTilt, std::min(a, 360.0f - a));
        if (i == 250) speedAt5 = rig.bike->speed;
    }
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "reverse at rest, then one upshift at a time";
    EXPECT_GT(speedAt5, 20.0f);
    EXPECT_GT(rig.bike->speed, speedAt5 + 20.0f);
    EXPECT_LT(maxTilt, 2.0f);
    EXPECT_LT(std::fabs(rig.position().x), 0.05f) << "holds a straight line";
    // Revs rising with the throttle open: the high engine layer leads, both at the engine pitch.
    EXPECT_GT(rig.bike->bikeSounds.HighEngine->volume(), 0.9f);
    EXPECT_LT(rig.bike->bikeSounds.LowEngine->volume(), 0.1f);
    EXPECT_FLOAT_EQ(rig.bike->bikeSounds.HighEngine->pitch(), rig.bike->Pitch);
    EXPECT_GT(rig.bike->Pitch, 1.2f);
}

TEST(BikeRide, StandsStillWithoutJitter)
{
    BikeRig rig;
    rig.Seconds(3.0f);
    const eng::Vec3 at = rig.position();
    float maxSpin = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        rig.Steps(1);
        maxSpin = std::max(maxSpin, eng::Vector3::Magnitude(rig.body().angularVelocity()));
    }
    EXPECT_LT(eng::Vector3::Magnitude(rig.position() - at), 1e-3f);
    EXPECT_LT(maxSpin, 1e-2f);
    EXPECT_TRUE(rig.bike->grounded);
    // Standing: brake light full, idle engine mix.
    EXPECT_NEAR(rig.bike->bikeLights.brakeLights[0]->intensity(), 8.0f, 0.01f);
    EXPECT_NEAR(rig.bike->bikeSounds.IdleEngine->volume(), 1.0f, 0.01f);
    EXPECT_NEAR(rig.bike->bikeSounds.LowEngine->volume(), 0.5f, 0.01f);
    EXPECT_NEAR(rig.bike->bikeSounds.HighEngine->volume(), 0.0f, 0.01f);
}

TEST(BikeRide, ReverseHoldsAtTheBackwardCut)
{
    BikeRig rig;
    rig.Seconds(1.0f);
    rig.Axis("Vertical", -1.0f);
    float top = 0.0f;
    bool cutSeen = false;
    for (int i = 0; i < 1500; ++i)
    {
        rig.Steps(1);
        top = std::max(top, rig.bike->speed);
        cutSeen = cutSeen || rig.rear().brakeTorque == 2000.0f;
    }
    EXPECT_EQ(rig.bike->currentGear, 0);
    EXPECT_TRUE(rig.bike->Backward);
    EXPECT_LT(rig.position().z, -100.0f) << "drives backwards";
    EXPECT_GT(rig.bike->speed, 57.0f);
    EXPECT_LT(top, 62.0f);
    EXPECT_TRUE(cutSeen);
}

TEST(BikeRide, HandbrakeSlideLaysMarksAndTheRearLetsGo)
{
    RigOptions options;
    options.provingGround = true;
    BikeRig rig(options);
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    rig.Seconds(9.0f);
    rig.Axis("Horizontal", 1.0f);
    rig.Button("Jump", true);
    float minRearGrip = 1.0f;
    for (int i = 0; i < 100; ++i)
    {
        rig.Steps(1);
        minRearGrip = std::min(minRearGrip, rig.rear().sidewaysFriction.stiffness);
    }
    const game::Skidmarks* marks = eng::FindObjectByPath("Skidmarks")->GetComponent<game::Skidmarks>();
    EXPECT_LT(minRearGrip, 0.5f) << "grip divisor heads for slipBrake";
    EXPECT_GT(rig.bike->slip, 2.0f);
    EXPECT_GT(marks->numMarks, 10);
    EXPECT_GT(
        eng::FindObjectByPath("Skidmarks")->GetComponent<eng::MeshFilter>()->sharedMesh()->vertexCount(), 0u);
    EXPECT_EQ(rig.rear().brakeTorque, rig.bike->bikeSetting.brakePower);
    EXPECT_EQ(rig.rear().motorTorque, 0.0f) << "the handbrake cuts drive";
    EXPECT_NE(rig.bike->wheels[1].collider->gameObject()->GetComponent<game::WheelSkidmarks>(), nullptr);
}

TEST(BikeRide, JumpsTheRampLandsAndHitsTheWall)
{
    RigOptions options;
    options.provingGround = true;
    options.tweak = [](game::BikeControl& b)
    { b.transform()->SetPosition(eng::Vec3(40.0f, 0.55f, -665.0f)); };
    BikeRig rig(options);
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    bool airborne = false;
    float lowest = 1.0f;
    bool crashSound = false;
    for (int i = 0; i < 700; ++i)
    {
        rig.Steps(1);
        airborne = airborne || !rig.bike->grounded;
        lowest = std::min(lowest, rig.position().y);
        crashSound = crashSound || rig.bike->bikeSounds.lowCrash->isPlaying();
    }
    EXPECT_TRUE(airborne) << "left the ramp";
    EXPECT_GT(lowest, 0.2f) << "never sinks through the ground";
    EXPECT_TRUE(crashSound) << "the impact sound plays on hitting the wall";
    EXPECT_LT(rig.position().z, -552.0f) << "stopped by the wall";
    const eng::Vec3 e = rig.bikeObject->transform()->eulerAngles();
    EXPECT_LT(std::min(e.z, 360.0f - e.z), 5.0f) << "still upright";
}
