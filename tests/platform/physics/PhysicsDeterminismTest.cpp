/*
 * Rides the same scripted scene twice, each time in a new world, and compares the two traces byte
 * for byte. Ride takes its inputs from the step number alone, so a difference between the traces
 * comes from the simulation. Collider ids are part of the trace, so they too must repeat from one
 * world to the next.
 */
#include "PhysicsRigs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace eng;
using namespace eng::testrigs;

namespace
{

// Ten seconds of a bike riding over a swell with throttle, steering and braking, boxes in its
// way and a trigger it passes; every body's state and every event, as raw bits.
std::vector<float> Ride(float& travelled)
{
    PhysicsWorld world;
    AddGroundMesh(world, GridMesh(40, 40, 3.0f, 0.4f));
    ColliderDesc t;
    t.isTrigger = true;
    t.size = Vec3(6, 4, 2);
    t.layer = 9;
    world.CreateCollider(t, nullptr, Pose{Vec3(0, 1, 12), Quat(1, 0, 0, 0)});
    WheeledRig rig = AddBike(world, Vec3(0, 1.0f, 0));
    for (int i = 0; i < 6; ++i)
    {
        BodyDesc d;
        d.mass = 20.0f;
        d.pose.position = Vec3(-2.0f + i, 3.0f, 20.0f + 0.5f * i);
        PhysicsBody* b = world.CreateBody(d);
        ColliderDesc c;
        c.size = Vec3(0.6f);
        world.CreateCollider(c, b, Pose{});
    }
    std::vector<float> trace;
    for (int step = 0; step < 500; ++step)
    {
        const float time = step * kDt;
        // Rear-wheel drive until 6 s, coasting until 8 s, then both brakes to the end.
        rig.wheels[1]->motorTorque = time < 6.0f ? 400.0f : 0.0f;
        rig.wheels[0]->steerAngle = 10.0f * std::sin(time);
        for (PhysicsWheel* w : rig.wheels)
            w->brakeTorque = time > 8.0f ? 2000.0f : 0.0f;
        // Moves the centre of mass every 50 steps, so changes to the body's mass setup during the
        // ride are covered too.
        rig.body->SetCenterOfMass(Vec3(0, step % 100 < 50 ? 0.5f : 0.4f, 0));
        world.Step(kDt);
        AppendStepTrace(world, trace);
        for (const PhysicsWheel* w : rig.wheels)
            trace.insert(trace.end(), {w->SpinVelocity(), w->Extension()});
    }
    travelled = glm::length(rig.body->Position() - Vec3(0, 1.0f, 0));
    return trace;
}

} // namespace

TEST(PhysicsDeterminism, TenSecondsOfRidingAreBitIdenticalRunAfterRun)
{
    float travelled = 0.0f, again = 0.0f;
    const std::vector<float> first = Ride(travelled);
    const std::vector<float> second = Ride(again);
    // Must come before memcmp, which reads first.size() floats from both buffers. An extra contact
    // event in one run already shows up here.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Two runs in which the bike never moved would match as well.
    EXPECT_GT(travelled, 20.0f); // it really rode
}
