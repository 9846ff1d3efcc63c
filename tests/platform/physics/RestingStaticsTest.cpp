#include "PhysicsRigs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace eng;
using namespace eng::testrigs;

namespace
{

// Six seconds of a busy world among many static boxes: a bike riding, crates falling onto the
// statics and each other, a kinematic body with a trigger of its own driven through a static trigger and a
// static one moved, bodies leaving and rejoining the world, one turned kinematic and back, one destroyed.
// Every body's state and every event, as raw bits; `allRested` is false if any step skipped an object that
// was not a resting static one.
std::vector<float> BusyWorld(bool skipResting, bool& allRested)
{
    PhysicsWorld world;
    world.SetStepSkipsRestingStatics(skipResting);
    AddGroundBox(world);
    ColliderDesc wall;
    wall.size = Vec3(1.0f, 2.0f, 1.0f);
    std::vector<PhysicsCollider*> statics;
    for (int i = 0; i < 60; ++i)
        statics.push_back(world.CreateCollider(
            wall, nullptr,
            Pose{Vec3(-15.0f + (i % 10) * 3.0f, 1.0f, 8.0f + (i / 10) * 6.0f), Quat(1, 0, 0, 0)}));
    ColliderDesc gate;
    gate.isTrigger = true;
    gate.size = Vec3(4, 4, 1);
    world.CreateCollider(gate, nullptr, Pose{Vec3(10, 1, 0), Quat(1, 0, 0, 0)});
    WheeledRig rig = AddBike(world, Vec3(1.5f, 1.0f, 0));
    std::vector<PhysicsBody*> crates;
    for (int i = 0; i < 8; ++i)
    {
        BodyDesc d;
        d.mass = 15.0f;
        d.pose.position = Vec3(-14.0f + 3.0f * i, 4.5f + 0.3f * i, 8.2f);
        crates.push_back(world.CreateBody(d));
        ColliderDesc c;
        c.size = Vec3(0.7f);
        world.CreateCollider(c, crates.back(), Pose{});
    }
    BodyDesc k;
    k.isKinematic = true;
    k.pose.position = Vec3(0, 1, 0);
    PhysicsBody* shuttle = world.CreateBody(k);
    ColliderDesc box;
    box.size = Vec3(1.0f);
    world.CreateCollider(box, shuttle, Pose{});
    ColliderDesc sensor;
    sensor.isTrigger = true;
    sensor.size = Vec3(2.0f);
    world.CreateCollider(sensor, shuttle, Pose{Vec3(0, 1.5f, 0), Quat(1, 0, 0, 0)});

    std::vector<float> trace;
    allRested = true;
    for (int step = 0; step < 300; ++step)
    {
        rig.wheels[1]->motorTorque = 300.0f;
        rig.wheels[0]->steerAngle = 8.0f * std::sin(step * kDt);
        shuttle->MovePosition(Vec3(0.05f * step, 1.0f, 0.0f));
        if (step == 60) crates[2]->SetSimulated(false);
        if (step == 90) crates[2]->SetSimulated(true);
        if (step == 100) crates[4]->SetKinematic(true);
        if (step == 150) crates[4]->SetKinematic(false);
        if (step == 120) statics[13]->SetLocalPose(Pose{Vec3(-6.0f, 1.0f, 9.0f), Quat(1, 0, 0, 0)});
        if (step == 200) world.DestroyBody(crates[6]);
        world.Step(kDt);
        allRested = allRested && world.SkippedObjectsAllRest();
        AppendStepTrace(world, trace);
    }
    return trace;
}

} // namespace

TEST(RestingStatics, SkippingThemInTheStepGivesBitIdenticalResults)
{
    bool allRestedSkipping = false, allRestedWalking = false;
    const std::vector<float> skipping = BusyWorld(true, allRestedSkipping);
    const std::vector<float> walking = BusyWorld(false, allRestedWalking);
    EXPECT_TRUE(allRestedSkipping);
    EXPECT_TRUE(allRestedWalking);
    ASSERT_EQ(skipping.size(), walking.size());
    EXPECT_EQ(std::memcmp(skipping.data(), walking.data(), skipping.size() * sizeof(float)), 0);
}
