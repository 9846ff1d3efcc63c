// Gearbox, engine model, input, brakes, nitro, steering, airborne and crash rules of the bike's
// physics step, each on a fresh catalogue bike standing on flat street.

#include "BikeTestSupport.h"
#include "level/BikeAnimation.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <cmath>

using namespace biketest;
using game::BikeControl;

namespace
{
// Settles the bike at rest, then leaves its lock-outs open.
void Settle(BikeRig& rig)
{
    rig.Seconds(1.0f);
    // Clearing the delay lets the first shift of a test be accepted at once.
    rig.bike->shiftDelay = 0.0f;
}
} // namespace

TEST(BikeGearbox, ManualSequenceWithLockOutsAndLimits)
{
    BikeRig rig(Model(kRoadster, Manual));
    BikeControl& b = *rig.bike;
    // Gear 0 stands for both reverse and neutral, and NeutralGear tells them apart. Forward gears
    // start at 1.
    EXPECT_EQ(b.currentGear, 0);
    EXPECT_TRUE(b.NeutralGear) << "a manual bike starts in neutral";
    struct Case
    {
        const char* what;
        float waitBefore; // s of riding before the shift
        bool up;
        int gear;
        bool neutral;
        bool accepted; // the gear sound plays
    };
    // The rows are one continuous ride on the same bike: each starts in the gear and lock-out left
    // by the row before, so they cannot be reordered. Waits add up over refused shifts: the first
    // shift down comes 0.5 + 0.6 = 1.1 s after the shift up. After a shift down the lock-out is
    // much shorter, so "1 -> 2" passes after 0.2 s.
    const Case cases[] = {
        {"N -> 1", 0.0f, true, 1, false, true},
        {"second up within 1 s", 0.5f, true, 1, false, false},
        {"1 -> N", 0.6f, false, 0, true, true},
        {"down within 0.1 s", 0.04f, false, 0, true, false},
        {"N -> R", 0.1f, false, 0, false, true},
        {"below reverse", 0.2f, false, 0, false, false},
        {"R -> N", 0.0f, true, 0, true, true},
        {"N -> 1 again", 1.1f, true, 1, false, true},
        {"1 -> 2", 1.1f, true, 2, false, true},
        {"2 -> 1", 1.1f, false, 1, false, true},
        {"1 -> 2", 0.2f, true, 2, false, true},
        {"2 -> 3", 1.1f, true, 3, false, true},
        {"3 -> 4", 1.1f, true, 4, false, true},
        {"4 -> 5", 1.1f, true, 5, false, true},
        {"above top gear", 1.1f, true, 5, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        rig.Seconds(c.waitBefore);
        // A sound still playing from the row before would make a refused shift look accepted.
        b.bikeSounds.switchGear->Stop();
        if (c.up)
            b.ShiftUp();
        else
            b.ShiftDown();
        EXPECT_EQ(b.currentGear, c.gear);
        EXPECT_EQ(b.NeutralGear, c.neutral);
        EXPECT_EQ(b.bikeSounds.switchGear->isPlaying(), c.accepted);
    }
}

TEST(BikeGearbox, PageKeysShiftOnlyTheActiveManualBike)
{
    struct Case
    {
        bool automatic;
        bool active;
        int gearAfterPageUp;
    };
    // Only the manual, active bike may react. The other two rows change one condition each and
    // must stay in gear 0.
    for (const Case c : {Case{false, true, 1}, Case{false, false, 0}, Case{true, true, 0}})
    {
        BikeRig rig(Model(kRoadster,
                          [c](BikeControl& b)
                          {
                              b.bikeSetting.automaticGear = c.automatic;
                              b.activeControl = c.active;
                          }));
        // The key is held for one step and released in the next, so the test covers a single
        // press.
        rig.runtime.input().InjectKey(eng::KeyCode::PageUp, true);
        rig.Steps(1);
        rig.runtime.input().InjectKey(eng::KeyCode::PageUp, false);
        rig.Steps(1);
        EXPECT_EQ(rig.bike->currentGear, c.gearAfterPageUp) << c.automatic << c.active;
    }
}

TEST(BikeGearbox, AutomaticRules)
{
    struct Case
    {
        const char* what;
        int gear;
        float throttle;
        float speed;
        float rpm;
        bool handbrake;
        int gearAfter;
    };
    // Most rules appear next to a near miss: 4100 rpm shifts second to third at 20 units, but not
    // at 8 units or with the handbrake on. Likewise 1400 rpm drops third to second but leaves
    // first alone, since a further drop would mean reverse.
    const Case cases[] = {
        {"forward from reverse at rest", 0, 1.0f, 0.0f, 0.0f, false, 1},
        {"forward from reverse while rolling back", 0, 1.0f, 8.0f, 0.0f, false, 0},
        {"back in first at rest", 1, -1.0f, 0.0f, 0.0f, false, 0},
        {"back in first while moving", 1, -1.0f, 3.0f, 0.0f, false, 1},
        {"revs over the upshift point", 2, 1.0f, 20.0f, 4100.0f, false, 3},
        {"upshift held by the handbrake", 2, 1.0f, 20.0f, 4100.0f, true, 2},
        {"upshift needs 10 units", 2, 1.0f, 8.0f, 4100.0f, false, 2},
        {"revs under the downshift point", 3, 0.0f, 20.0f, 1400.0f, false, 2},
        {"never below first on revs", 1, 0.0f, 20.0f, 1400.0f, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BikeRig rig(Model(kRoadster, Touch));
        Settle(rig);
        BikeControl& b = *rig.bike;
        // With the neutral flag off, gear 0 in the rows above means reverse.
        EXPECT_FALSE(b.NeutralGear);
        b.currentGear = c.gear;
        // The two pedals are separate fields with opposite signs: a throttle of -1 leaves accelFwd
        // at 0 and puts -1 into accelBack.
        b.accelFwd = c.throttle > 0.0f ? c.throttle : 0.0f;
        b.accelBack = c.throttle < 0.0f ? c.throttle : 0.0f;
        b.brake = c.handbrake;
        b.motorRPM = c.rpm;
        rig.SetSpeed(c.speed);
        // Calling the step directly applies the rules to exactly the gear, speed and revs set
        // above; a full runtime step could also move the bike.
        b.FixedUpdate();
        EXPECT_EQ(b.currentGear, c.gearAfter);
    }
}

TEST(BikeEngine, RevLimiterAndEfficiencyBands)
{
    struct Case
    {
        float rpmAfter; // motorRPM the step computes before the drop
        float expectRpm;
        size_t band;             // efficiency band the revs fall in
        float bandStep = 250.0f; // efficiencyTableStep
    };
    // The band is the whole part of revs over band width: 1900 / 250 = 7.6 gives band 7 and 5499 /
    // 250 = 21.996 gives 21. The limiter acts first: 5800 rpm falls to 5200, and 5200 / 250 = 20.8
    // gives band 20.
    const Case cases[] = {
        {0.0f, 0.0f, 0},
        {1900.0f, 1900.0f, 7},
        {5200.0f, 5200.0f, 20},
        {5499.0f, 5499.0f, 21},
        {5800.0f, 5200.0f, 20},
        // A zero band width: an infinite band index is the last band, 0 / 0 the first.
        {1900.0f, 1900.0f, 21, 0.0f},
        {0.0f, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rpmAfter << " rpm, bands of " << c.bandStep);
        BikeRig rig(Model(kRoadster, Touch));
        Settle(rig);
        BikeControl& b = *rig.bike;
        b.efficiencyTableStep = c.bandStep;
        b.currentGear = 1;
        b.accelFwd = 1.0f;
        // For 1900 rpm the test sets 2000, of which 95 % is 1900.
        b.motorRPM = c.rpmAfter / 0.95f; // the wheel stands still, so the step keeps 95 %
        // Cleared so that the torque read below can only come from this step.
        rig.rear().motorTorque = 0.0f;
        b.FixedUpdate();
        EXPECT_NEAR(b.motorRPM, c.expectRpm, 1.0f);
        // Drive torque is power times gear ratio times the efficiency of the band, so a wrong band
        // shows up as a wrong torque. at() throws if a row names a band outside the table.
        EXPECT_NEAR(rig.rear().motorTorque,
                    b.bikeSetting.bikePower * b.bikeSetting.gears[1] * b.efficiencyTable.at(c.band), 0.5f);
        EXPECT_EQ(rig.front().motorTorque, 0.0f) << "only the rear wheel is driven";
    }
}

TEST(BikeInput, ModesAndNeutralInput)
{
    struct Case
    {
        const char* what;
        game::ControlMode mode;
        bool active;
        bool crash;
        float fwd, back, steerTarget; // touch fields
        float vertical, horizontal;   // axes
        bool jump, leftShift;
        float accel, steer;
        bool brake, shift;
    };
    using game::ControlMode;
    // One fixed step moves the steer only part of the way to its target: 0.1 towards a full axis
    // in simple mode and 0.07 towards a full touch target. The pedal value is taken over whole in
    // the same step.
    const Case cases[] = {
        {"simple axes", ControlMode::simple, true, false, 0, 0, 0, 1.0f, 1.0f, true, true, 1.0f, 0.1f, true,
         true},
        {"simple while crashed", ControlMode::simple, true, true, 0, 0, 0, 1.0f, 1.0f, true, true, 0.0f, 0.0f,
         false, false},
        {"touch back pedal", ControlMode::touch, true, false, 0.0f, -1.0f, -1.0f, 0, 0, false, false, -1.0f,
         -0.07f, false, false},
        {"touch forward wins", ControlMode::touch, true, false, 0.5f, -1.0f, 1.0f, 0, 0, false, false, 0.5f,
         0.07f, false, false},
        {"inactive", ControlMode::touch, false, false, 1.0f, 0, 1.0f, 1.0f, 1.0f, true, true, 0.0f, 0.0f,
         false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BikeRig rig(Model(kRoadster, Manual));
        Settle(rig);
        BikeControl& b = *rig.bike;
        // The manual bike starts in neutral, so it is put into first by hand before the input is
        // read.
        b.currentGear = 1;
        b.NeutralGear = false;
        b.controlMode = c.mode;
        b.activeControl = c.active;
        b.crash = c.crash;
        // A thrown rider keeps the flag raised until the rider script's rest time is over.
        if (c.crash) rig.bikeObject->GetComponent<game::BikeAnimation>()->timer = 50.0f;
        b.accelFwd = c.fwd;
        b.accelBack = c.back;
        b.steerAmount = c.steerTarget;
        b.brake = c.mode == ControlMode::touch; // touch leaves these as the on-screen controls set them
        b.shift = false;
        rig.Axis("Vertical", c.vertical);
        rig.Axis("Horizontal", c.horizontal);
        rig.Button("Jump", c.jump);
        rig.runtime.input().InjectKey(eng::KeyCode::LeftShift, c.leftShift);
        // With no time passing, the injected axes and keys are taken in without a physics step, so
        // the call below is the single step that turns them into accel and steer.
        rig.runtime.Step(0.0f); // input phase only
        b.FixedUpdate();
        EXPECT_FLOAT_EQ(b.accel, c.accel);
        EXPECT_NEAR(b.steer, c.steer, 1e-6f);
        // Touch rows start with the brake set. An active bike must keep it, since the on-screen
        // control owns it, while the inactive one must have it cleared, as its row says.
        EXPECT_EQ(b.brake, c.mode == ControlMode::touch && c.active ? true : c.brake);
        EXPECT_EQ(b.shift, c.shift);
    }
}

TEST(BikeBrakes, TorquesBySituation)
{
    struct Case
    {
        const char* what;
        bool handbrake;
        float throttle;
        float speed;
        float frontBrake, rearBrake, rearMotorMax;
        bool wantedReset;
    };
    const float kKept = 123.0f; // front brake torque before the step
    // Taken from the catalogue, so the expected torques follow the model's data when it is
    // retuned.
    const float kBrake = game::BikeModels().at(kRoadster).setting.brakePower;
    // rearMotorMax is an upper bound: 0 demands no drive at all, and 1e9 leaves the drive
    // unchecked. With the handbrake on, the front wheel must still hold the 123 set before the
    // step, because that branch brakes only the rear.
    const Case cases[] = {
        {"coasting", false, 0.0f, 20.0f, 3000.0f, 3000.0f, 0.0f, false},
        {"throttle", false, 0.5f, 20.0f, 0.0f, 0.0f, 1e9f, false},
        // The drive torque carries no throttle factor: pulling back in first still drives, under the brakes.
        {"pulling back", false, -1.0f, 20.0f, kBrake, kBrake, 1e9f, true},
        {"handbrake with throttle", true, 0.5f, 20.0f, kKept, kBrake, 0.0f, true},
        {"handbrake coasting", true, 0.0f, 20.0f, kKept, kBrake, 0.0f, true},
        {"over the forward limit", false, 1.0f, 230.0f, 0.0f, 2000.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BikeRig rig(Model(kRoadster,
                          [](BikeControl& b)
                          {
                              // Model is given a single set-up callback, so both tweaks are
                              // applied in one. The manual gearbox keeps every row in first gear,
                              // even at 230 units.
                              Manual(b);
                              Touch(b);
                          }));
        Settle(rig);
        BikeControl& b = *rig.bike;
        b.currentGear = 1;
        b.NeutralGear = false;
        // Here a negative throttle goes into accelFwd itself, not into accelBack as in the
        // automatic gearbox test.
        b.accelFwd = c.throttle;
        b.brake = c.handbrake;
        b.wantedRPM = 3000.0f;
        rig.front().brakeTorque = kKept;
        rig.SetSpeed(c.speed);
        const float slipBefore = b.slip;
        b.FixedUpdate();
        EXPECT_EQ(rig.front().brakeTorque, c.frontBrake);
        EXPECT_EQ(rig.rear().brakeTorque, c.rearBrake);
        EXPECT_LE(rig.rear().motorTorque, c.rearMotorMax);
        // Only rows that expect a reset check wantedRPM; the other rows make no claim about it.
        if (c.wantedReset)
        {
            EXPECT_EQ(b.wantedRPM, 0.0f);
        }
        if (c.handbrake && c.throttle > 0.0f)
        {
            EXPECT_GT(b.slip, slipBefore) << "grip divisor rises toward slipBrake";
            // Sideways grip is the base stiffness divided by slip, so a rising slip lets the rear
            // slide. A slip of 2 would halve the stiffness.
            EXPECT_NEAR(rig.rear().sidewaysFriction.stiffness, b.bikeSetting.stiffness / b.slip, 1e-5f);
        }
    }
}

TEST(BikeSteering, LockFallsWithSpeed)
{
    // Up to 30 units the full 30 degrees are available. Above that the angle falls as 900 / speed:
    // 900 / 60 = 15 and 900 / 300 = 3.
    const struct
    {
        float speed, angle;
    } cases[] = {{0.0f, 30.0f}, {30.0f, 30.0f}, {60.0f, 15.0f}, {300.0f, 3.0f}};
    for (const auto& c : cases)
    {
        BikeRig rig(Model(kRoadster, Touch));
        Settle(rig);
        // Steer approaches its target a little per step, so both are set to 1 to have full lock in
        // the very first step.
        rig.bike->steer = 1.0f;
        rig.bike->steerAmount = 1.0f;
        rig.SetSpeed(c.speed);
        rig.bike->FixedUpdate();
        EXPECT_NEAR(rig.front().steerAngle, c.angle, 0.01f) << c.speed;
        EXPECT_EQ(rig.rear().steerAngle, 0.0f);
    }
}

TEST(BikeNitro, ReserveDrainsDisarmsAndRefills)
{
    BikeRig rig(Model(kRoadster, Touch));
    Settle(rig);
    BikeControl& b = *rig.bike;
    b.currentGear = 1;
    b.shift = true;
    // The speed is set again before each step, so that boost, brakes and drag cannot carry the
    // bike out of the range where nitro works.
    const auto step = [&]
    {
        rig.SetSpeed(20.0f);
        b.FixedUpdate();
    };
    step();
    EXPECT_TRUE(b.shifting);
    EXPECT_EQ(b.curTorque, b.bikeSetting.shiftPower);
    EXPECT_TRUE(b.bikeSounds.nitro->isPlaying());
    // Counting from 1 makes 250 steps in all with the one above, which is 5 s at 0.02 s each.
    for (int i = 1; i < 250; ++i)
        step();
    EXPECT_NEAR(b.powerShift, 0.0f, 1e-3f) << "a full reserve lasts 5 s";
    EXPECT_TRUE(b.shifmotor);
    // Repeated subtraction may leave a tiny remainder, so the reserve is set to exactly zero and
    // the next step is sure to find it empty.
    b.powerShift = 0.0f;
    step(); // the pass that finds the reserve empty disarms
    EXPECT_FALSE(b.shifmotor);
    EXPECT_EQ(b.curTorque, b.bikeSetting.bikePower);
    // Thirteen steps are 0.26 s, just over the quarter second that the sound takes to fade.
    for (int i = 0; i < 13; ++i)
        step();
    EXPECT_FALSE(b.shifting) << "held button, no reserve";
    EXPECT_EQ(b.bikeSounds.nitro->volume(), 0.0f);
    EXPECT_FALSE(b.bikeSounds.nitro->isPlaying()) << "the sound fades within a quarter second and stops";
    EXPECT_LT(b.bikeParticles.shiftParticle1->rate(), 50.0f);
    b.shift = false;
    // After release the reserve refills, but 80 steps (1.6 s) do not bring it past the threshold.
    // Another 20 steps do, so the boost arms again within 2 s.
    for (int i = 0; i < 80; ++i)
        step();
    EXPECT_FALSE(b.shifmotor) << "re-arms only above 20";
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_TRUE(b.shifmotor);
}

TEST(BikeNitro, NoBoostAtFiveUnitsOrInReverse)
{
    // The speed limit is exclusive: exactly 5 units is not enough. The second row is fast enough,
    // so only the reverse gear can hold the boost back.
    for (const auto& [gear, speed] : {std::pair{1, 5.0f}, std::pair{0, 20.0f}})
    {
        BikeRig rig(Model(kRoadster, Touch));
        Settle(rig);
        rig.bike->currentGear = gear;
        rig.bike->shift = true;
        rig.SetSpeed(speed);
        rig.bike->FixedUpdate();
        EXPECT_FALSE(rig.bike->shifting) << gear << " " << speed;
    }
}

TEST(BikeAirborne, AssistPullsDownPerAirborneWheel)
{
    BikeRig rig(
        Model(kRoadster, [](BikeControl& b) { b.transform()->SetPosition(eng::Vec3(0.0f, 20.0f, 0.0f)); }));
    rig.Steps(2);
    // Read after two steps, so that the difference below covers exactly one step with the assist
    // already at work.
    const float vy = rig.body().velocity().y;
    rig.Steps(1);
    const float mass = rig.body().mass();
    // Gravity plus one pull of 10000 for each of the two airborne wheels, divided by the mass and
    // multiplied by the step time to give a change in speed. The check below allows 3 % for drag
    // and other small effects.
    const float expected = (-9.81f - 2.0f * 10000.0f / mass) * kStep;
    EXPECT_NEAR(rig.body().velocity().y - vy, expected, 0.03f * std::fabs(expected));
    EXPECT_FALSE(rig.bike->grounded);
    EXPECT_EQ(rig.body().angularDrag(), 1.0f);
    EXPECT_EQ(rig.body().centerOfMass(), eng::Vec3(0.0f, 0.2f, 0.0f));
    const game::WheelComponent& w = rig.bike->wheels[0];
    EXPECT_NEAR(w.axle->localPosition().y, w.startPos.y - rig.bike->bikeWheels.setting.Distance, 1e-5f)
        << "the wheel hangs at full droop";
}

TEST(BikeCrash, ReleasesTheBodyAndSwapsTheWheelColliders)
{
    BikeRig rig(Model(kRoadster));
    Settle(rig);
    BikeControl& b = *rig.bike;
    EXPECT_TRUE(rig.body().freezeRoll());
    b.crash = true;
    // Full steering is held during the crash so that the zero steer below shows the input being
    // ignored, not merely absent.
    rig.Axis("Horizontal", 1.0f);
    rig.Steps(1);
    EXPECT_FALSE(rig.body().freezeRoll());
    // Centre of mass at the origin, then moved by the airborne assist: no wheel collider is on.
    EXPECT_EQ(rig.body().centerOfMass(), eng::Vec3(0.0f, 0.2f, 0.0f));
    EXPECT_EQ(b.steer, 0.0f);
    // A crash swaps colliders in pairs: each wheel collider goes off and the ordinary collider on
    // the visible wheel comes on. Both halves have to be undone on recovery, as checked for the
    // rear wheel at the end.
    for (const game::WheelComponent& w : b.wheels)
    {
        EXPECT_FALSE(w.collider->enabled());
        EXPECT_TRUE(w.wheel->gameObject()->GetComponent<eng::Collider>()->enabled());
    }
    b.crash = false;
    rig.Steps(3);
    EXPECT_TRUE(rig.body().freezeRoll());
    // The crash and the airborne assist both moved the centre of mass, so recovery has to restore
    // the tuned value from the settings.
    EXPECT_EQ(rig.body().centerOfMass(), b.bikeSetting.shiftCentre);
    EXPECT_TRUE(b.wheels[1].collider->enabled());
    EXPECT_FALSE(b.wheels[1].wheel->gameObject()->GetComponent<eng::Collider>()->enabled());
}

TEST(BikePose, UprightTargetByRoll)
{
    // Rolls between 90 and 270 degrees count as upside down and aim for 180, the others for 0. The
    // rows at 89.5, 91 and 270.5 sit close to the two limits.
    for (const auto& [roll, target] : {std::pair{91.0f, 180.0f}, std::pair{89.5f, 0.0f},
                                       std::pair{270.5f, 0.0f}, std::pair{200.0f, 180.0f}})
    {
        BikeRig rig(Model(kRoadster));
        Settle(rig);
        rig.bikeObject->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, roll));
        // Called directly so that no physics step can change the roll before it is judged.
        rig.bike->Update();
        EXPECT_EQ(rig.bike->flipRotate, target) << roll;
    }
}

TEST(BikePose, NitroWheelieRisesFasterAtLowSpeed)
{
    BikeRig rig(Model(kRoadster));
    Settle(rig);
    BikeControl& b = *rig.bike;
    b.shifting = true;
    b.speed = 10.0f;
    b.Wheelie = 39.0f;
    b.Update(); // frame time of the last frame: one step
    // At 0.02 s per step the rise is 150 * 0.02 = 3, taking 39 to 42. The result may pass the
    // maximum of 40 because the clamp comes before the rise.
    EXPECT_NEAR(b.Wheelie, 39.0f + 150.0f * kStep, 1e-3f) << "speedWheelie x 5 per second at 10 units";
    b.Wheelie = 45.0f;
    b.Update();
    EXPECT_NEAR(b.Wheelie, 40.0f + 3.0f, 1e-3f) << "clamped to maxWheelie before the rise";
    b.shifting = false;
    b.Update();
    // The 43 left by the last call is clamped to 40 and then falls by 2 * 30 * 0.02 * 1.3 = 1.56,
    // ending at 38.44.
    EXPECT_NEAR(b.Wheelie, 40.0f - 2.0f * 30.0f * kStep * 1.3f, 1e-3f) << "clamped, then falling";
}

TEST(BikeSetUp, CollidersNamedAndTunedFromTheRecords)
{
    BikeRig rig(Model(kRoadster));
    BikeControl& b = *rig.bike;
    ASSERT_EQ(b.wheels.size(), 2u);
    // Index 0 is the front wheel and index 1 the rear one. Other tests in this file use these
    // indices directly, so the order must hold.
    EXPECT_EQ(b.wheels[1].collider->gameObject()->name(), "RearWheelWheelCollider");
    EXPECT_EQ(b.wheels[0].collider->gameObject()->name(), "FrontWheelWheelCollider");
    const eng::WheelCollider& c = *b.wheels[0].collider;
    EXPECT_EQ(c.transform()->localPosition().x, 0.0f);
    EXPECT_EQ(c.suspensionDistance, b.bikeWheels.setting.Distance);
    EXPECT_EQ(c.suspensionSpring.spring, b.bikeSetting.springs);
    EXPECT_EQ(c.forwardFriction.asymptoteValue, 0.5f);
    EXPECT_EQ(c.sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_EQ(b.wheels[0].maxSteer, b.bikeSetting.maxSteerAngle);
    // The front wheel steers and the rear wheel drives; the engine test relies on this when it
    // expects no torque in front.
    EXPECT_FALSE(b.wheels[0].drive);
    EXPECT_TRUE(b.wheels[1].drive);
}

TEST(BikeRegistry, FieldsAndOperationsByName)
{
    BikeRig rig(Model(kRoadster));
    eng::ClassRegistry& reg = eng::ClassRegistry::Instance();
    // A dotted path walks into nested records, and a number in it picks a list element. Enums such
    // as controlMode read as their names.
    EXPECT_EQ(reg.Get(rig.bike, "bikeSetting.maxWheelie"), 40.0);
    EXPECT_EQ(reg.Get(rig.bike, "controlMode"), "simple");
    EXPECT_EQ(reg.Get(rig.bike, "efficiencyTable.21"), rig.bike->efficiencyTable[21]);
    EXPECT_EQ(reg.Get(rig.bike, "bikeSetting.gears.0"), rig.bike->bikeSetting.gears[0]);
    reg.Set(rig.bike, "bikeSetting.automaticGear", false);
    // Clears the lock-out so that the shift below is not refused for coming too early.
    reg.Set(rig.bike, "shiftDelay", 0.0);
    reg.Call(rig.bike, "ShiftUp", eng::Json::array());
    EXPECT_TRUE(rig.bike->NeutralGear) << "manual reverse shifts up into neutral";
}

TEST(BikeAirborne, AssistWithoutAFrontAndARearWheelIsLoggedOnceAndSkipped)
{
    // The rear wheel is missing, so the set-up fails after building the front one.
    BikeRig rig(Model(kRoadster,
                      [](BikeControl& b)
                      {
                          // Without this transform the set-up stops after one wheel, which the
                          // size check below confirms before the assist is tested.
                          b.bikeWheels.wheels.wheelBack = nullptr;
                          b.transform()->SetPosition(eng::Vec3(0.0f, 20.0f, 0.0f));
                      }));
    ASSERT_EQ(rig.bike->wheels.size(), 1u);
    // Marks the current end of the log, so that the set-up error logged earlier is not counted
    // with the lines from the steps.
    const uint64_t before = eng::Log::LastNumber();
    rig.Steps(5);
    size_t logged = 0;
    for (const eng::LogLine& line : eng::Log::LinesAfter(before))
    {
        EXPECT_EQ(line.text.find("failed"), std::string::npos) << line.text;
        // Each matching line adds 1. Five airborne steps must give a total of 1, so a message
        // repeated every step would fail.
        logged +=
            line.text.find("the airborne assist needs a front and a rear wheel collider (1 wheels set up); "
                           "it is off") != std::string::npos;
    }
    EXPECT_EQ(logged, 1u);
    EXPECT_FALSE(rig.bike->grounded);
}

TEST(BikeRegistry, ValuesTheStepCannotUseAreRefusedByName)
{
    BikeRig rig(Model(kRoadster));
    eng::ClassRegistry& reg = eng::ClassRegistry::Instance();
    // The element is the bike's own first wheel record, so the list can be refused only for its
    // length.
    const eng::Json oneWheel = eng::Json::array({reg.Get(rig.bike, "wheels.0")});
    struct Case
    {
        const char* path;
        eng::Json value;
        const char* error;
    };
    const Case cases[] = {
        {"currentGear", -1, "currentGear -1 is below the smallest accepted value 0"},
        // A steer of 3e38 or a lock of 0 turns the body's position into NaN within a second.
        {"steer", 3e38, "is above the largest accepted value 1"},
        {"steer", 2.5, "steer 2.5 is above the largest accepted value 1"},
        {"bikeSetting.maxSteerAngle", 0, "maxSteerAngle 0 is below the smallest accepted value 1"},
        {"accelFwd", -1.5, "accelFwd -1.5 is below the smallest accepted value -1"},
        {"wheels", oneWheel, "wheels holds a fixed 2 elements, got 1"},
        {"wheels", eng::Json::array(), "wheels holds a fixed 2 elements, got 0"},
        {"Particle", eng::Json::array(), "Particle holds a fixed 4 elements, got 0"},
        {"Particle", 7, "expected a list"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const eng::Json before = reg.Get(rig.bike, c.path);
        try
        {
            reg.Set(rig.bike, c.path, c.value);
            // Reached only when Set() does not throw, which means that the bad value was taken.
            ADD_FAILURE() << "accepted";
        }
        catch (const eng::RegistryError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        // A refusal must leave the old value whole; a list written halfway before the error would
        // differ here.
        EXPECT_EQ(reg.Get(rig.bike, c.path), before);
    }
    // Same-sized lists are still written, element by element or whole.
    reg.Set(rig.bike, "wheels", reg.Get(rig.bike, "wheels"));
    // Empty references are accepted as elements: the rule is about the number of entries, not
    // about what they hold.
    reg.Set(rig.bike, "Particle", eng::Json::array({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(rig.bike->wheels.size(), 2u);
    // Writing the wheels back as they were read must keep their references, so the rear record
    // still leads to its own collider.
    EXPECT_EQ(rig.bike->wheels[1].collider->gameObject()->name(), "RearWheelWheelCollider");
}

TEST(BikeGearbox, AnAutomaticBikeSetToNeutralStillStopsAtReverse)
{
    BikeRig rig(Model(kRoadster));
    Settle(rig);
    eng::ClassRegistry& reg = eng::ClassRegistry::Instance();
    ASSERT_EQ(rig.bike->currentGear, 0);
    // Set by name, this gives an automatic bike the neutral flag that its set-up leaves off. A
    // shift down must then stay at 0, because gear -1 would index before the start of the gear
    // list.
    reg.Set(rig.bike, "NeutralGear", true);
    const uint64_t before = eng::Log::LastNumber();
    reg.Call(rig.bike, "ShiftDown", eng::Json::array());
    EXPECT_EQ(rig.bike->currentGear, 0);
    // The steps run the physics on the resulting state, so an error caused by it would appear in
    // the log after the mark.
    rig.Steps(3);
    EXPECT_FALSE(eng::Log::Contains("failed", before));
}

TEST(BikeRegistry, WheelSlipsAndLoadReadByName)
{
    BikeRig rig(Model(kRoadster));
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    rig.Seconds(0.5f);
    eng::ClassRegistry& reg = eng::ClassRegistry::Instance();
    eng::WheelHit hit;
    // Nothing steps between this reading and the lookups by name, so the values can be compared
    // exactly.
    ASSERT_TRUE(rig.rear().GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f) << "driving";
    EXPECT_EQ(reg.Get(&rig.rear(), "forwardSlip"), hit.forwardSlip);
    EXPECT_EQ(reg.Get(&rig.rear(), "sidewaysSlip"), hit.sidewaysSlip);
    EXPECT_EQ(reg.Get(&rig.rear(), "load"), hit.force);
}

// The visible bike turns as one about the rear tyre's contact point: leaning in a turn tilts the
// wheels with the frame, and a nitro wheelie lifts the front wheel while the rear stays down.
TEST(BikePose, FrameRiderAndWheelsLeanAndPitchTogetherAboutTheRearContact)
{
    BikeRig rig(Model(kRoadster));
    // The bike settles for 1 s, gathers speed for 6 s and then turns for 1 s, since the lean needs
    // a moving bike. The throttle stays on for the rest of the test.
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    rig.Seconds(6.0f);
    rig.Axis("Horizontal", 1.0f);
    rig.Seconds(1.0f);
    BikeControl& b = *rig.bike;
    // An upright bike would pass the alignment check below without proving anything, so a real
    // lean is required first.
    ASSERT_GT(std::fabs(b.MotorRotation), 10.0f) << "leaning in the turn";
    const eng::Vec3 rootUp = rig.bikeObject->transform()->up();
    const eng::Vec3 frameUp = b.bikeSetting.MainBody->up();
    for (eng::Transform* wheel : {b.bikeWheels.wheels.wheelFront.Get(), b.bikeWheels.wheels.wheelBack.Get()})
    {
        const eng::Vec3 axleUp = wheel->parent()->up();
        // 0.9999 allows less than one degree between wheel and frame, while the next check demands
        // more than 8 degrees from the root. Together they show that the visible parts lean as one
        // and the root does not lean with them.
        EXPECT_GT(eng::Vector3::Dot(axleUp, frameUp), 0.9999f) << "the wheel leans with the frame";
        EXPECT_LT(eng::Vector3::Dot(axleUp, rootUp), std::cos(glm::radians(8.0f)));
    }
    EXPECT_TRUE(b.bikeSetting.bikerMan->IsChildOf(b.bikeSetting.MainBody.Get()));

    rig.Axis("Horizontal", 0.0f);
    // Two seconds of riding straight come between the turn and the nitro, so that the wheelie is
    // measured apart from the lean.
    rig.Seconds(2.0f);
    rig.runtime.input().InjectKey(eng::KeyCode::LeftShift, true);
    rig.Seconds(1.0f);
    ASSERT_GT(b.Wheelie, 12.0f);
    const eng::Vec3 front = b.bikeWheels.wheels.wheelFront->position();
    const eng::Vec3 rear = b.bikeWheels.wheels.wheelBack->position();
    EXPECT_GT(front.y - rear.y, 0.1f) << "the nose is up at " << b.Wheelie << " degrees";
    // The centre of a wheel standing on flat street is one radius up, so a height near the radius
    // means that the tyre still touches the road.
    EXPECT_NEAR(rear.y, b.bikeWheels.setting.Radius, 0.08f) << "the rear tyre stays on the road";
}
