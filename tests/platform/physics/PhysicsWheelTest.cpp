#include "PhysicsRigs.h"

#include <gtest/gtest.h>

using namespace eng;
using namespace eng::testrigs;

namespace
{

float Up(const PhysicsBody& b)
{
    return glm::dot(b.Rotation() * Vec3(0, 1, 0), Vec3(0, 1, 0));
}

} // namespace

TEST(PhysicsWheel, StaticSagIsWeightOverWheelsTimesSpringBelowTarget)
{
    struct Case
    {
        int wheels;
        float mass;
    };
    for (const Case c : {Case{2, 350.0f}, Case{4, 1200.0f}})
    {
        PhysicsWorld world;
        AddGroundBox(world);
        WheelSettings s = BikeWheelSettings();
        s.damper = 3000.0f;
        const WheeledRig rig = c.wheels == 2 ? AddBike(world, Vec3(0, 0.02f, 0), c.mass)
                                             : AddCar(world, Vec3(0, 0.02f, 0), c.mass, s);
        Simulate(world, 6.0f);
        const float target = s.suspensionDistance * (1.0f - s.targetPosition);
        const float expectedSag = c.mass * 9.81f / (c.wheels * s.spring);
        float mean = 0.0f;
        for (const PhysicsWheel* w : rig.wheels)
        {
            ASSERT_TRUE(w->IsGrounded());
            mean += w->Extension() / rig.wheels.size();
        }
        EXPECT_NEAR(target - mean, expectedSag, 0.05f * expectedSag) << c.wheels << " wheels";
        EXPECT_LT(glm::length(rig.body->Velocity()), 1e-3f);
    }
}

TEST(PhysicsWheel, DroppedVehicleSettlesAndAKickAtRestDoesNotCreep)
{
    PhysicsWorld world;
    AddGroundBox(world);
    const WheeledRig rig = AddBike(world, Vec3(0, 1.5f, 0));
    Simulate(world, 5.0f);
    EXPECT_LT(glm::length(rig.body->Velocity()), 1e-3f);
    EXPECT_GT(Up(*rig.body), 0.999f);

    // A sideways kick on free wheels: the tyres stop it and it stays put afterwards.
    rig.body->SetVelocity(Vec3(1.5f, 0.0f, 0.0f));
    Simulate(world, 2.0f);
    const Vec3 settled = rig.body->Position();
    Simulate(world, 5.0f);
    EXPECT_LT(glm::length(rig.body->Position() - settled), 1e-3f);
    EXPECT_LT(glm::length(rig.body->Velocity()), 1e-3f);
    for (const PhysicsWheel* w : rig.wheels)
        EXPECT_LT(std::fabs(w->Rpm()), 1.0f);

    // A kick forward and sideways with the coasting brake on settles as well.
    for (PhysicsWheel* w : rig.wheels)
        w->brakeTorque = 3000.0f;
    rig.body->SetVelocity(Vec3(-1.0f, 0.0f, 1.0f));
    Simulate(world, 2.0f);
    const Vec3 braked = rig.body->Position();
    Simulate(world, 5.0f);
    EXPECT_LT(glm::length(rig.body->Position() - braked), 1e-3f);
    EXPECT_LT(glm::length(rig.body->Velocity()), 1e-3f);
}

TEST(PhysicsWheel, MotorTorqueAcceleratesWithLittleSlip)
{
    PhysicsWorld world;
    AddGroundBox(world, 1000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0));
    Simulate(world, 1.0f);
    rig.wheels[1]->motorTorque = 300.0f;
    float last = 0.0f;
    for (int s = 1; s <= 5; ++s)
    {
        Simulate(world, 1.0f);
        const float v = ForwardSpeed(*rig.body);
        EXPECT_GT(v, last + 0.5f) << "second " << s;
        last = v;
    }
    WheelContact hit;
    ASSERT_TRUE(rig.wheels[1]->GetContact(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f);
    EXPECT_LT(hit.forwardSlip, 0.4f); // below the extremum: the tyre grips
    // A free rolling front wheel turns at the body's speed.
    EXPECT_NEAR(rig.wheels[0]->SpinVelocity() * 0.3f, last, 0.05f * last);
    EXPECT_NEAR(rig.body->Position().x, 0.0f, 0.01f);
}

TEST(PhysicsWheel, LargeMotorTorqueSpinsTheWheelAtLaunch)
{
    PhysicsWorld world;
    AddGroundBox(world, 1000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0));
    Simulate(world, 1.0f);
    rig.wheels[1]->motorTorque = 10000.0f;
    Simulate(world, 0.5f);
    WheelContact hit;
    ASSERT_TRUE(rig.wheels[1]->GetContact(hit));
    EXPECT_GT(hit.forwardSlip, 0.8f); // past the asymptote: wheelspin
    EXPECT_GT(rig.wheels[1]->SpinVelocity() * 0.3f, 2.0f * ForwardSpeed(*rig.body));
    EXPECT_GT(ForwardSpeed(*rig.body), 0.5f); // the spinning tyre still pushes
}

TEST(PhysicsWheel, LargeBrakeTorqueLocksTheWheelsAndBrakesToRest)
{
    PhysicsWorld world;
    AddGroundBox(world, 1000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0));
    Simulate(world, 1.0f);
    rig.body->SetVelocity(Vec3(0, 0, 15.0f));
    for (PhysicsWheel* w : rig.wheels)
        w->SetSpinVelocity(15.0f / 0.3f);
    for (PhysicsWheel* w : rig.wheels)
        w->brakeTorque = 8000.0f;
    Simulate(world, 0.1f);
    for (PhysicsWheel* w : rig.wheels)
    {
        WheelContact hit;
        ASSERT_TRUE(w->GetContact(hit));
        EXPECT_EQ(w->Rpm(), 0.0f);
        EXPECT_NEAR(hit.forwardSlip, -1.0f, 1e-4f);
    }
    // Sliding on the asymptote: deceleration is the asymptote value × tyre load / body mass, the
    // load being the sprung weight plus both wheels' unsprung weight.
    const float v0 = ForwardSpeed(*rig.body);
    Simulate(world, 0.2f);
    const float decel = (v0 - ForwardSpeed(*rig.body)) / 0.2f;
    const float load = 350.0f * 9.81f + 2.0f * 1000.0f * 9.81f;
    EXPECT_NEAR(decel, 0.5f * load / 350.0f, 0.1f * 0.5f * load / 350.0f);

    Simulate(world, 6.0f);
    const Vec3 stopped = rig.body->Position();
    EXPECT_LT(glm::length(rig.body->Velocity()), 1e-3f);
    Simulate(world, 3.0f);
    EXPECT_LT(glm::length(rig.body->Position() - stopped), 1e-3f); // no creep while held
}

TEST(PhysicsWheel, CoastingSlowsUnderEngineBraking)
{
    PhysicsWorld world;
    AddGroundBox(world, 1000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0));
    Simulate(world, 1.0f);
    rig.body->SetVelocity(Vec3(0, 0, 10.0f));
    for (PhysicsWheel* w : rig.wheels)
    {
        w->SetSpinVelocity(10.0f / 0.3f);
        w->brakeTorque = 50.0f; // below the tyres' grip: they keep rolling
    }
    float last = 10.0f;
    for (int s = 0; s < 4; ++s)
    {
        Simulate(world, 0.5f);
        const float v = ForwardSpeed(*rig.body);
        EXPECT_LT(v, last - 0.1f);
        last = v;
        WheelContact hit;
        ASSERT_TRUE(rig.wheels[0]->GetContact(hit));
        EXPECT_GT(hit.forwardSlip, -0.4f);
    }
}

TEST(PhysicsWheel, RollFreezeKeepsTwoWheelerUprightWhileSteering)
{
    PhysicsWorld world;
    AddGroundBox(world, 1000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0));
    rig.body->SetAngularDrag(10.0f);
    Simulate(world, 1.0f);
    rig.wheels[1]->motorTorque = 300.0f;
    rig.wheels[0]->steerAngle = 15.0f;
    for (int s = 0; s < 8; ++s)
    {
        Simulate(world, 1.0f);
        EXPECT_GT(Up(*rig.body), 0.995f) << "second " << s;
    }
    // It circles to the right (positive yaw rate) on the radius the steering geometry gives.
    const float v = glm::length(rig.body->Velocity());
    const float radius = 1.4f / std::tan(glm::radians(15.0f));
    EXPECT_GT(v, 5.0f);
    EXPECT_NEAR(rig.body->AngularVelocity().y * radius / v, 1.0f, 0.15f);
}

TEST(PhysicsWheel, SpinFollowsTorqueOverSpinInertiaInTheAir)
{
    PhysicsWorld world;
    const WheeledRig rig = AddBike(world, Vec3(0, 50.0f, 0));
    rig.body->SetUseGravity(false);
    rig.wheels[0]->settings.spinInertia = 2.0f;
    rig.wheels[0]->motorTorque = 10.0f;
    Simulate(world, 1.0f);
    EXPECT_NEAR(rig.wheels[0]->SpinVelocity(), 5.0f, 1e-3f);
    EXPECT_FALSE(rig.wheels[0]->IsGrounded());
    rig.wheels[0]->motorTorque = 0.0f;
    rig.wheels[0]->brakeTorque = 1000.0f;
    world.Step(kDt);
    EXPECT_EQ(rig.wheels[0]->SpinVelocity(), 0.0f); // the brake stops it, never reverses it
}

TEST(PhysicsWheel, FastLandingOnAMeshDoesNotFallThrough)
{
    PhysicsWorld world;
    AddGroundMesh(world, GridMesh(20, 20, 2.0f));
    const WheeledRig rig = AddBike(world, Vec3(0, 20.0f, 0));
    rig.body->SetVelocity(Vec3(0, -40.0f, 0));
    for (PhysicsWheel* w : rig.wheels)
        w->brakeTorque = 3000.0f;
    Simulate(world, 4.0f);
    EXPECT_GT(rig.body->Position().y, -0.05f);
    EXPECT_LT(glm::length(rig.body->Velocity()), 0.05f);
    EXPECT_TRUE(rig.wheels[0]->IsGrounded());
}

namespace
{

// One bike of a recorded ride over a bumpy mesh of small triangles, with or without the wheels'
// ground cache.
struct CachedRide
{
    PhysicsWorld world;
    PhysicsCollider* ground = nullptr;
    WheeledRig rig;

    explicit CachedRide(bool cache)
    {
        world.SetWheelContactCache(cache);
        ground = AddGroundMesh(world, GridMesh(120, 120, 1.0f, 0.25f));
        rig = AddBike(world, Vec3(0.0f, 0.3f, -40.0f));
        rig.body->SetAngularDrag(10.0f);
    }

    // Throttle, steering and braking by the step; the ground is raised and then swapped for a
    // copy under way, which a cache must notice.
    void Step(int i)
    {
        rig.wheels[1]->motorTorque = i < 600 ? 150.0f : 0.0f;
        rig.wheels[0]->steerAngle = 12.0f * std::sin(0.004f * static_cast<float>(i));
        for (PhysicsWheel* w : rig.wheels)
            w->brakeTorque = i >= 600 ? 300.0f : 0.0f;
        if (i == 300) ground->SetLocalPose(Pose{Vec3(0.0f, 0.05f, 0.0f), Quat(1, 0, 0, 0)});
        if (i == 450)
        {
            world.DestroyCollider(ground);
            ground = AddGroundMesh(world, GridMesh(120, 120, 1.0f, 0.25f));
        }
        world.Step(kDt);
    }
};

} // namespace

TEST(PhysicsWheel, CachedGroundGivesTheSameContactsAsWalkingTheWholeMesh)
{
    CachedRide cached(true);
    CachedRide walked(false);
    int grounded = 0;
    float travelled = 0.0f;
    for (int i = 0; i < 900; ++i)
    {
        const Vec3 before = cached.rig.body->Position();
        cached.Step(i);
        walked.Step(i);
        for (size_t k = 0; k < 2; ++k)
        {
            WheelContact a, b;
            const bool ga = cached.rig.wheels[k]->GetContact(a);
            ASSERT_EQ(ga, walked.rig.wheels[k]->GetContact(b)) << "step " << i << " wheel " << k;
            if (!ga) continue;
            ++grounded;
            ASSERT_LE(glm::length(a.point - b.point), 1e-6f) << "step " << i << " wheel " << k;
            ASSERT_LE(glm::length(a.normal - b.normal), 1e-6f) << "step " << i << " wheel " << k;
        }
        ASSERT_LE(glm::length(cached.rig.body->Position() - walked.rig.body->Position()), 1e-6f)
            << "step " << i;
        travelled += glm::length(cached.rig.body->Position() - before);
    }
    // The ride stayed on its wheels over a long way, so many casts over many triangles were compared.
    EXPECT_GT(grounded, 1700);
    EXPECT_GT(travelled, 80.0f);
}

// Torque within the tyre's grip on a heavy bike (spin inertia of a solid wheel): the tyre takes
// it at a small, steady slip from one step to the next instead of alternating between gripping
// and spinning, and the body gets the whole thrust.
TEST(PhysicsWheel, DrivenWheelOnAHeavyBodyHoldsASteadySmallSlip)
{
    PhysicsWorld world;
    AddGroundBox(world, 2000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, 0), 10000.0f);
    for (PhysicsWheel* w : rig.wheels)
    {
        w->settings.spring = 1.0e6f;
        w->settings.damper = 9.0e4f;
        w->settings.mass = 500.0f;
        w->settings.spinInertia = 22.5f;
        w->settings.forwardFriction.stiffness = 2.0f;
    }
    Simulate(world, 1.0f);
    rig.wheels[1]->motorTorque = 15000.0f; // 50 kN at the tread, about half the rear grip
    Simulate(world, 1.0f);
    float lo = 1.0f;
    float hi = 0.0f;
    const float v0 = ForwardSpeed(*rig.body);
    for (int i = 0; i < 50; ++i)
    {
        world.Step(kDt);
        WheelContact hit;
        ASSERT_TRUE(rig.wheels[1]->GetContact(hit));
        lo = std::min(lo, hit.forwardSlip);
        hi = std::max(hi, hit.forwardSlip);
    }
    EXPECT_LT(hi, 0.15f);
    EXPECT_LT(hi - lo, 0.02f) << "no step-to-step rocking";
    const float accel = (ForwardSpeed(*rig.body) - v0) / 1.0f;
    EXPECT_NEAR(accel, 50000.0f / (10000.0f + 2.0f * 22.5f / 0.09f), 0.5f) << "thrust reaches the body";
}

// The damper reads the suspension's own travel: riding fast with the body pitched (its
// suspension axis leaning back) does not lift it.
TEST(PhysicsWheel, PitchedBodyRidingFastKeepsItsRideHeight)
{
    PhysicsWorld world;
    AddGroundBox(world, 3000.0f);
    const WheeledRig rig = AddBike(world, Vec3(0, 0.0f, -2000.0f));
    // Rear mount higher than the front: the body pitches nose-down by about 3 degrees.
    PhysicsWheel& rear = *rig.wheels[1];
    Pose mount = rear.Mount();
    mount.position.y += 0.07f;
    rear.SetMount(mount);
    Simulate(world, 2.0f);
    const float atRest = rig.body->Position().y;
    rig.body->SetVelocity(Vec3(0.0f, 0.0f, 60.0f));
    for (PhysicsWheel* w : rig.wheels)
        w->SetSpinVelocity(60.0f / w->settings.radius);
    Simulate(world, 1.0f);
    EXPECT_NEAR(rig.body->Position().y, atRest, 0.01f);
}

// Air drag grows with the square of the speed: a body coasting at 40 m/s loses speed four
// times as fast as at 20 m/s.
TEST(PhysicsBodyDrag, AirDragGrowsWithTheSquareOfTheSpeed)
{
    PhysicsWorld world;
    world.SetGravity(Vec3(0.0f));
    BodyDesc d;
    d.mass = 100.0f;
    d.airDrag = 0.001f;
    d.angularDrag = 0.0f;
    const auto loss = [&](float v)
    {
        PhysicsBody* body = world.CreateBody(d);
        body->SetVelocity(Vec3(v, 0.0f, 0.0f));
        world.Step(kDt);
        const float lost = v - body->Velocity().x;
        world.DestroyBody(body);
        return lost;
    };
    const float at20 = loss(20.0f);
    EXPECT_NEAR(at20, 0.001f * 400.0f * kDt, 0.01f * at20);
    EXPECT_NEAR(loss(40.0f) / at20, 4.0f, 0.05f);
}
