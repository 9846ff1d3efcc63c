// Ride figures of every catalogue bike on flat street, and the proving-ground scenarios.

#include "BikeRideMeasure.h"
#include "platform/engine/Transform.h"
#include "scenes/GarageCatalogue.h"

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

// Measures every catalogue bike and holds the result against a stored row, fixed bands and the
// garage's copy, then rides single scenarios. The row table, the bike catalogue and the garage
// rows are read with one shared index, so their order must agree. MeasureRide fills a RideFigures,
// ExpectRow and ExpectGarageFigures judge it, and afterwards the figures are lined up by class
// rank to compare neighbours. The scenario tests build their own rigs and step them at 50 steps a
// second, keeping extremes and passing events as they go.
struct RideRow
{
    const char* bike;
    int classRank; // 0 the starter bike .. 3 the fastest
    // Filled by position, so the columns must follow the field order of RideFigures. The zeros for
    // topRpm, topAccel, brakeTilt and landTilt are not compared: ExpectRow holds those four to
    // fixed limits only.
    RideFigures expected;
};

// Measured on this build (README, Bikes). A figure may drift 10 % from its row (top speed 3 %,
// slips, lifts and g by a small absolute margin) before the row fails.
// clang-format off
const RideRow kRows[] = {
    //                        slip   to75  top    rpm  acc nitro brake tilt coastG touch coast75 hand75 air  land lift  turn
    {"Street 125",     0, {0.116f, 7.86f, 114.3f, 0, 0, 0.94f, 43.1f, 0, 0.223f, 0.223f, 184.0f, 81.0f, 1.06f, 0, 0.028f, 16.5f}},
    {"Trail 450",      1, {0.102f, 6.56f, 148.1f, 0, 0, 0.42f, 46.4f, 0, 0.219f, 0.219f, 184.0f, 88.0f, 1.08f, 0, 0.035f, 13.4f}},
    {"Roadster 600",   2, {0.106f, 5.06f, 179.8f, 0, 0, 0.38f, 44.5f, 0, 0.211f, 0.211f, 189.0f, 85.0f, 1.06f, 0, 0.033f, 10.8f}},
    {"Superbike 1000", 3, {0.114f, 3.52f, 224.1f, 0, 0, 0.28f, 43.9f, 0, 0.201f, 0.201f, 198.0f, 84.0f, 1.08f, 0, 0.030f, 11.6f}},
};
// clang-format on

void PrintRow(const char* bike, const RideFigures& f)
{
    std::printf(
        "| %s | %.3f | %.2f s | %.1f (%.0f RPM) | %+.0f %% | %.1f m | %.3f g | %.0f m | %.0f m | %.2f s | "
        "%.3f m | %.1f m |\n",
        bike, f.slip, f.to75, f.top, f.topRpm, 100.0f * f.nitroGain, f.brake75, f.coastG, f.coast75,
        f.handbrake75, f.airTime, f.resetLift, f.radius30);
}

// Judges the figures twice: against the row, to catch drift, and against fixed bands, so that
// recording a new row cannot by itself let an unfit bike through. EXPECT checks carry on after a
// failure, so one run lists every figure that moved.
void ExpectRow(const RideRow& row, const RideFigures& got, const game::BikeModel& model)
{
    const RideFigures& want = row.expected;
    EXPECT_NEAR(got.slip, want.slip, 0.02f);
    // For 7.86 s the margin is 0.786 s, so 7.08 to 8.64 passes. A bike that never reached 75 units
    // keeps the initial -1 and fails here.
    EXPECT_NEAR(got.to75, want.to75, 0.1f * want.to75);
    EXPECT_NEAR(got.top, want.top, 0.03f * want.top);
    EXPECT_NEAR(got.nitroGain, want.nitroGain, 0.1f * want.nitroGain);
    EXPECT_NEAR(got.brake75, want.brake75, 0.1f * want.brake75);
    EXPECT_NEAR(got.coastG, want.coastG, 0.02f);
    EXPECT_NEAR(got.coastTouchG, want.coastTouchG, 0.02f);
    EXPECT_NEAR(got.coast75, want.coast75, 0.1f * want.coast75);
    EXPECT_NEAR(got.handbrake75, want.handbrake75, 0.1f * want.handbrake75);
    EXPECT_NEAR(got.airTime, want.airTime, 0.1f * want.airTime);
    EXPECT_NEAR(got.resetLift, want.resetLift, 0.02f);
    // Turning gets a wider relative margin than the other figures: 16.5 m may move by 2.475 m.
    EXPECT_NEAR(got.radius30, want.radius30, 0.15f * want.radius30);

    // Bands every bike keeps whatever its row says.
    EXPECT_LT(got.slip, 0.15f) << "no sustained wheelspin after 1.5 s";
    EXPECT_LT(got.top, model.setting.LimitForwardSpeed) << "top speed below the limit brake";
    EXPECT_LT(got.topRpm, 5500.0f) << "top gear reaches top speed before the rev limit";
    EXPECT_LT(std::fabs(got.topAccel), 0.5f) << "drive and drag balance at top speed";
    EXPECT_GE(got.nitroGain, 0.25f);
    EXPECT_LE(got.brake75, 50.0f);
    EXPECT_LT(got.brakeTilt, 5.0f) << "brakes without a fall";
    for (float g : {got.coastG, got.coastTouchG})
    {
        EXPECT_GE(g, 0.05f);
        EXPECT_LE(g, 0.25f);
    }
    // Both stops start from 75 units with the throttle at 0, so the handbrake must shorten the
    // coast.
    EXPECT_LT(got.handbrake75, got.coast75);
    EXPECT_GE(got.airTime, 0.8f);
    EXPECT_LT(got.landTilt, 5.0f) << "lands upright";
    EXPECT_LT(got.resetLift, 0.5f);
    if (row.classRank == 0)
    {
        EXPECT_GE(got.to75, 6.0f);
        EXPECT_LE(got.to75, 9.0f);
        EXPECT_GE(got.top, 100.0f);
        EXPECT_LE(got.top, 125.0f);
    }
    if (row.classRank == 3)
    {
        EXPECT_GE(got.to75, 2.8f);
        // The row alone would let 3.52 s grow to 3.87 s; this band is tighter at that end.
        EXPECT_LE(got.to75, 3.8f);
        EXPECT_GE(got.top, 210.0f);
    }
}

} // namespace

// The garage rates each bike from its measured ride, so a retune that moves a figure must move
// the garage's copy too.
void ExpectGarageFigures(const game::MeasuredRide& garage, const RideFigures& got)
{
    EXPECT_NEAR(garage.topSpeed, got.top, 0.03f * got.top) << "garage top speed";
    EXPECT_NEAR(garage.secondsTo75, got.to75, 0.1f * got.to75) << "garage time to 75";
    EXPECT_NEAR(garage.brakeFrom75, got.brake75, 0.1f * got.brake75) << "garage braking distance";
    EXPECT_NEAR(garage.turnRadiusAt30, got.radius30, 0.1f * got.radius30) << "garage turn radius";
}

TEST(BikeRide, EachBikeHoldsItsRowAndItsClassBands)
{
    // An assertion, because the loop indexes the catalogue with row numbers and must not start
    // when the sizes differ.
    ASSERT_EQ(std::size(kRows), game::BikeModels().size());
    RideFigures byRank[std::size(kRows)];
    for (size_t m = 0; m < std::size(kRows); ++m)
    {
        const RideRow& row = kRows[m];
        SCOPED_TRACE(row.bike);
        EXPECT_EQ(game::BikeModels()[m].name, row.bike);
        const RideFigures got = MeasureRide(m);
        PrintRow(row.bike, got);
        ExpectRow(row, got, game::BikeModels()[m]);
        ExpectGarageFigures(game::GarageRows()[m].ride, got);
        // Filed by rank and not by row, so the ranks must be 0 to 3 with none repeated; a rank
        // left out would leave default figures in its slot to be compared.
        byRank[row.classRank] = got;
    }
    // Each class quicker off the line and faster at the top than the one below; nitro adds less
    // to a stronger engine.
    for (size_t r = 1; r < std::size(kRows); ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_LT(byRank[r].to75, byRank[r - 1].to75);
        EXPECT_GT(byRank[r].top, byRank[r - 1].top);
        EXPECT_LT(byRank[r].nitroGain, byRank[r - 1].nitroGain);
    }
}

// Through each gear of a full-throttle launch the revs climb with the road speed, and an
// upshift brings them down.
TEST(BikeRide, RevsRiseThroughEachGearAndFallAtEachUpshift)
{
    for (size_t m = 0; m < game::BikeModels().size(); ++m)
    {
        SCOPED_TRACE(game::BikeModels()[m].name);
        BikeRig rig(Model(m));
        rig.Seconds(1.0f);
        rig.Axis("Vertical", 1.0f);
        // No gear is -1, so the first step counts as a change and sets the starting values; the i
        // > 1 term below keeps it out of the upshift count.
        int gear = -1;
        int sinceShift = 0;
        float previous = 0.0f;
        float atShift = 0.0f;
        float lowestAfterShift = 0.0f;
        int upshifts = 0;
        for (int i = 1; i <= 1500; ++i)
        {
            rig.Steps(1);
            const float rpm = rig.bike->motorRPM;
            if (rig.bike->currentGear != gear)
            {
                gear = rig.bike->currentGear;
                sinceShift = 0;
                // At this point previous still holds the revs of the last step in the old gear,
                // since it is updated at the end of the loop.
                atShift = lowestAfterShift = previous;
                upshifts += i > 1;
            }
            ++sinceShift;
            lowestAfterShift = std::min(lowestAfterShift, rpm);
            // The revs are smoothed over about 0.4 s: they dip within a second of an upshift and
            // climb steadily once they have caught up with the new gear.
            if (sinceShift == 50 && i > 50)
            {
                // Judged once per gear, 50 steps or 1 s after the change; a gear left sooner is
                // not judged. The i > 50 term leaves out the launch itself, whose count reaches 50
                // at step 50.
                EXPECT_LT(lowestAfterShift, atShift - 100.0f) << "gear " << gear;
            }
            else if (sinceShift > 100 && i * kStep > 1.5f && rig.bike->speed < 0.9f * kRows[m].expected.top)
            {
                // Checked from 2 s after a change, with 1 RPM of slack, and only below 90 % of the
                // row's top speed, since nearer to it speed and revs level off.
                EXPECT_GE(rpm, previous - 1.0f) << "gear " << gear << " at " << i * kStep << " s";
            }
            previous = rpm;
        }
        EXPECT_GE(upshifts, 4);
    }
}

TEST(BikeRide, FullThrottleFromRestShiftsUpAndStaysUprightOnItsLine)
{
    BikeRig rig;
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    // Starts from the gear at rest and grows only on a change, so the list is the order of gears
    // and not one entry per step.
    std::vector<int> gears{rig.bike->currentGear};
    float maxTilt = 0.0f;
    float speedAt5 = 0.0f;
    for (int i = 1; i <= 800; ++i)
    {
        rig.Steps(1);
        if (gears.empty() || gears.back() != rig.bike->currentGear) gears.push_back(rig.bike->currentGear);
        const eng::Vec3 e = rig.bikeObject->transform()->eulerAngles();
        for (float a : {e.x, e.z})
            maxTilt = std::max(maxTilt, std::min(a, 360.0f - a));
        // Step 250 is 5 s in; the run goes on to 16 s, which leaves 11 s for the further speed
        // gain checked below.
        if (i == 250) speedAt5 = rig.bike->speed;
    }
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "reverse at rest, then one upshift at a time";
    EXPECT_GT(speedAt5, 20.0f);
    EXPECT_GT(rig.bike->speed, speedAt5 + 20.0f);
    EXPECT_LT(maxTilt, 3.0f) << "squats a little under power, no more";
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
        // The highest spin of any step is kept, because a bike that rocks and comes back to its
        // place would pass the position check alone.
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
        // Latched, because the brake may be off again in the last step even though it held the
        // speed earlier.
        cutSeen = cutSeen || rig.rear().brakeTorque == 2000.0f;
    }
    EXPECT_EQ(rig.bike->currentGear, 0);
    EXPECT_TRUE(rig.bike->Backward);
    EXPECT_LT(rig.position().z, -100.0f) << "drives backwards";
    // The speed reads positive while the bike rolls backwards, so z shows the direction and speed
    // the held range: above 57 at the end, below 62 throughout.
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
    // The throttle stays open after these 9 s while steering and handbrake come on, which is what
    // gives the zero motor torque below its meaning.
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
    EXPECT_LT(minRearGrip, 0.5f * rig.bike->bikeSetting.stiffness) << "grip divisor heads for slipBrake";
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
    // Starts 19 m short of z = -646, where MeasureJump takes the ramp to begin, for a short run-up
    // at full throttle.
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
        // Latched, as the sound may have ended before the last of the 700 steps.
        crashSound = crashSound || rig.bike->bikeSounds.lowCrash->isPlaying();
    }
    EXPECT_TRUE(airborne) << "left the ramp";
    EXPECT_GT(lowest, 0.2f) << "never sinks through the ground";
    EXPECT_TRUE(crashSound) << "the impact sound plays on hitting the wall";
    EXPECT_LT(rig.position().z, -552.0f) << "stopped by the wall";
    EXPECT_TRUE(rig.bike->crash) << "the wall at speed throws the rider";
    EXPECT_EQ(rig.bike->bikeSetting.bikerMan->parent(), nullptr) << "the rider left the bike";
}
