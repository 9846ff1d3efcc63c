/*
 * Drives single rigid bodies through a physics world and compares their velocity, pose and mass
 * with values worked out by hand. Each test builds its own world, sets up or pushes a body, then
 * steps the world, because queued forces show in the velocity only after a step. The numbers rely
 * on the fixed step of 0.02 s, so changing it means working out the expected values again.
 */
#include "PhysicsRigs.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace eng;
using namespace eng::testrigs;

namespace
{

// Gravity and angular drag are off, so a change of spin comes from what the test applies. The box
// is longer along Z, which makes its inertia about Z differ from that about X and Y.
PhysicsBody* FloatingBox(PhysicsWorld& world, float mass = 2.0f, const Pose& pose = Pose{})
{
    BodyDesc d;
    d.mass = mass;
    d.pose = pose;
    d.useGravity = false;
    d.angularDrag = 0.0f;
    PhysicsBody* b = world.CreateBody(d);
    ColliderDesc c;
    c.size = Vec3(1.0f, 1.0f, 2.0f);
    world.CreateCollider(c, b, Pose{});
    return b;
}

Quat Yaw(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

} // namespace

TEST(PhysicsBody, ForceModesActInTheNextStepOnly)
{
    struct Case
    {
        ForceMode mode;
        bool relative;
        Vec3 expected; // velocity after one step of 0.02 s, mass 2, body yawed 90°
    };
    // For mass 2 and a step of 0.02 s: a force gives 4 * 0.02 / 2 = 0.04, an acceleration 4 * 0.02
    // = 0.08, an impulse 4 / 2 = 2, and a velocity change the full 4. In the relative case the 90°
    // yaw turns local +Z into world +X.
    const Vec3 f(0.0f, 0.0f, 4.0f);
    for (const Case c : {Case{ForceMode::Force, false, Vec3(0, 0, 0.04f)},
                         Case{ForceMode::Acceleration, false, Vec3(0, 0, 0.08f)},
                         Case{ForceMode::Impulse, false, Vec3(0, 0, 2.0f)},
                         Case{ForceMode::VelocityChange, false, Vec3(0, 0, 4.0f)},
                         Case{ForceMode::VelocityChange, true, Vec3(4.0f, 0, 0)}})
    {
        PhysicsWorld world;
        PhysicsBody* b = FloatingBox(world, 2.0f, Pose{Vec3(0.0f), Yaw(90.0f)});
        b->AddForce(f, c.mode, c.relative);
        EXPECT_EQ(b->Velocity(), Vec3(0.0f)); // nothing until the step
        world.Step(kDt);
        const Vec3 v1 = b->Velocity();
        EXPECT_NEAR(glm::length(v1 - c.expected), 0.0f, 1e-5f) << static_cast<int>(c.mode) << c.relative;
        // A second step without a new push must leave the velocity alone, which shows that the
        // first one used the force up.
        world.Step(kDt);
        EXPECT_NEAR(glm::length(b->Velocity() - v1), 0.0f, 1e-6f);
    }
}

TEST(PhysicsBody, DragDividesVelocityEachStep)
{
    PhysicsWorld world;
    PhysicsBody* b = FloatingBox(world);
    b->SetDrag(2.0f);
    b->SetAngularDrag(10.0f);
    b->SetVelocity(Vec3(10.0f, 0, 0));
    b->SetAngularVelocity(Vec3(0, 1.0f, 0));
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    // Each step divides by 1 + drag * dt: 1 + 2 * 0.02 = 1.04 for the linear part and 1 + 10 *
    // 0.02 = 1.2 for the spin. After five steps about 8.22 m/s and 0.40 rad/s are left.
    EXPECT_NEAR(b->Velocity().x, 10.0f / std::pow(1.04f, 5.0f), 1e-4f);
    EXPECT_NEAR(b->AngularVelocity().y, 1.0f / std::pow(1.2f, 5.0f), 1e-4f);
}

TEST(PhysicsBody, ConstraintsFreezeWorldAxesAndRollFreezeFollowsTheBody)
{
    PhysicsWorld world;
    PhysicsBody* b = FloatingBox(world, 2.0f, Pose{Vec3(0.0f), Yaw(90.0f)}); // forward is world +X
    b->SetConstraints(kFreezePositionY | kFreezeRotationZ);
    b->SetFreezeRoll(true);
    b->AddForce(Vec3(1.0f, 50.0f, 1.0f), ForceMode::VelocityChange);
    // World X is not among the frozen axes, so only the roll freeze can stop this torque.
    b->AddTorque(Vec3(5.0f, 0.0f, 0.0f), ForceMode::VelocityChange); // about its own forward
    world.Step(kDt);
    EXPECT_NEAR(b->Velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(b->Velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b->AngularVelocity()), 0.0f, 1e-5f);
    // World Z is frozen, yaw stays free.
    b->AddTorque(Vec3(0.0f, 0.0f, 3.0f), ForceMode::VelocityChange);
    b->AddTorque(Vec3(0.0f, 2.0f, 0.0f), ForceMode::VelocityChange);
    world.Step(kDt);
    EXPECT_NEAR(b->AngularVelocity().z, 0.0f, 1e-6f);
    EXPECT_NEAR(b->AngularVelocity().y, 2.0f, 1e-4f);
    // A contact cannot roll it either: the roll inverse inertia is zero.
    const Vec3 fwd = b->Rotation() * Vec3(0, 0, 1);
    // The impulse acts 1 m above the centre of mass, so its turning effect is 40 about world X,
    // almost exactly the body's forward axis. That axis is read before the step, as the yaw left
    // from above keeps turning the body.
    b->AddForceAtPosition(Vec3(0, 0, 40.0f), b->WorldCenterOfMass() + Vec3(0, 1.0f, 0), ForceMode::Impulse);
    world.Step(kDt);
    EXPECT_NEAR(glm::dot(b->AngularVelocity(), fwd), 0.0f, 1e-3f);
}

TEST(PhysicsBody, CenterOfMassWriteKeepsPoseInertiaAndRollFreeze)
{
    PhysicsWorld world;
    PhysicsBody* b = FloatingBox(world, 4.0f, Pose{Vec3(1, 2, 3), Yaw(30.0f)});
    b->SetFreezeRoll(true);
    // Taken before the writes, because moving the centre of mass must not recompute the inertia;
    // it is compared exactly below.
    const Vec3 inertia = b->InertiaTensor();
    const Pose before = b->GetPose();
    b->SetCenterOfMass(Vec3(0.0f, 0.0f, 5.0f));
    b->SetCenterOfMass(Vec3(0.0f, -0.6f, 0.0f)); // the last write wins
    EXPECT_EQ(b->CenterOfMass(), Vec3(0.0f, -0.6f, 0.0f));
    world.Step(kDt);
    // Without gravity or a push nothing else moves the body, so a shift here could only come from
    // the write.
    EXPECT_NEAR(glm::length(b->GetPose().position - before.position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b->WorldCenterOfMass() - before.TransformPoint(Vec3(0, -0.6f, 0))), 0.0f, 1e-5f);
    EXPECT_EQ(b->InertiaTensor(), inertia);
    EXPECT_TRUE(b->FreezeRoll());
    // It takes effect: a push through the body origin now turns the body (about its right axis).
    b->AddForceAtPosition(b->Rotation() * Vec3(0, 0, 8.0f), b->Position(), ForceMode::Impulse);
    world.Step(kDt);
    const Vec3 right = b->Rotation() * Vec3(1, 0, 0);
    EXPECT_GT(std::fabs(glm::dot(b->AngularVelocity(), right)), 0.1f);
    // Writing the same value again changes nothing.
    const Pose p = b->GetPose();
    b->SetCenterOfMass(Vec3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(b->GetPose().position, p.position);
}

TEST(PhysicsBody, CenterOfMassBelowTheBaseKeepsATiltedBoxUpright)
{
    // Tilted 30° on the ground: with the centre of mass high it falls over, with it below the
    // base it rights itself. Shows the write reaches the dynamics.
    for (const bool low : {false, true})
    {
        PhysicsWorld world;
        AddGroundBox(world);
        BodyDesc d;
        d.mass = 10.0f;
        // The box is 0.5 m wide and 2 m high, so with its centre in the middle it tips beyond
        // about 14° (atan of 0.25 / 1); 30° is well past that.
        d.pose = Pose{Vec3(0, 0.8f, 0), glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1))};
        PhysicsBody* b = world.CreateBody(d);
        ColliderDesc c;
        c.size = Vec3(0.5f, 2.0f, 0.5f);
        world.CreateCollider(c, b, Pose{});
        // The base is 1 m below the body origin, which puts this centre 0.5 m under it.
        if (low) b->SetCenterOfMass(Vec3(0, -1.5f, 0));
        Simulate(world, 4.0f);
        // This is the cosine of the tilt: 0.98 is about 11° from upright, 0.2 about 78°.
        const float up = glm::dot(b->Rotation() * Vec3(0, 1, 0), Vec3(0, 1, 0));
        if (low)
            EXPECT_GT(up, 0.98f);
        else
            EXPECT_LT(up, 0.2f);
    }
}

TEST(PhysicsBody, KinematicMovesGiveVelocityAndPushDynamicBodies)
{
    PhysicsWorld world;
    AddGroundBox(world);
    BodyDesc k;
    k.isKinematic = true;
    k.pose.position = Vec3(-3, 0.5f, 0);
    PhysicsBody* pusher = world.CreateBody(k);
    ColliderDesc c;
    world.CreateCollider(c, pusher, Pose{});
    BodyDesc d;
    d.pose.position = Vec3(0, 0.5f, 0);
    PhysicsBody* box = world.CreateBody(d);
    world.CreateCollider(c, box, Pose{});
    for (int i = 0; i < 150; ++i)
    {
        // Moving 0.04 m in each 0.02 s step is 2 m/s, and 150 steps cover 6 m, from -3 to 3. The
        // box starts at 0, in the way, and must end up ahead of the pusher.
        pusher->MovePosition(Vec3(-3.0f + 0.04f * (i + 1), 0.5f, 0));
        world.Step(kDt);
    }
    EXPECT_NEAR(pusher->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher->Velocity().x, 2.0f, 1e-3f);
    EXPECT_GT(box->Position().x, 3.5f);
    // A teleport is not a move: no velocity.
    pusher->SetPosition(Vec3(10, 0.5f, 0));
    // The step has to replace the 2 m/s left by the last move, not derive a speed from the 7 m
    // jump.
    world.Step(kDt);
    EXPECT_NEAR(glm::length(pusher->Velocity()), 0.0f, 1e-6f);
}

TEST(PhysicsBody, GravityOffAndBadMassFallBack)
{
    PhysicsWorld world;
    BodyDesc d;
    d.mass = -3.0f;
    d.useGravity = false;
    // Only messages logged after this mark count, so an earlier warning cannot satisfy the check.
    const uint64_t mark = Log::LastNumber();
    PhysicsBody* b = world.CreateBody(d);
    EXPECT_TRUE(Log::Contains("mass must be positive", mark));
    EXPECT_EQ(b->Mass(), 1.0f);
    // Zero is refused like a negative mass: the body still reports 1.
    b->SetMass(0.0f);
    EXPECT_EQ(b->Mass(), 1.0f);
    Simulate(world, 1.0f);
    // Exact equality holds because a resting body without gravity gets no velocity to integrate.
    EXPECT_EQ(b->Position(), Vec3(0.0f));
    b->SetUseGravity(true);
    Simulate(world, 1.0f);
    EXPECT_LT(b->Velocity().y, -9.0f);
}
