/*
 * Walks pedestrians along sidewalks and over crossings and checks their facing, height, right of
 * way and recovery when they are pushed. A walker is placed on a sidewalk by index and distance,
 * and its track() holds the direction, pace and state that the simulation works from. The crossing
 * chance is set to 0 or 1 so that chance does not decide a test. With a physics radius set,
 * walkers near the bike are simulated bodies and those far away are moved without physics, so some
 * tests place the bike to choose between the two. The last test uses a real rigid body as the
 * bike.
 */
#include "TrafficRig.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <gtest/gtest.h>

using traffictest::GridRig;

namespace
{
} // namespace

TEST(TrafficPedestrians, WalkTheSidewalkFacingWhereTheyGoAndReportForwardSpeed)
{
    GridRig rig;
    rig.simulation.tuning.crossChance = 0.0f;
    eng::TrafficAgent* walker = rig.AddWalker(0, 3.0f);
    // Both start outside the range checked at the end, so the test fails if the update function is
    // never called.
    float steering = 2.0f, throttle = -1.0f;
    int updates = 0;
    walker->SetAIUpdate(
        [&](float s, float, float t, bool)
        {
            steering = s;
            throttle = t;
            ++updates;
        });
    float worstOff = 0.0f, worstFacing = 0.0f, slowest = 1e9f;
    // Gives the walker a second to get going before anything is measured.
    rig.Run(1.0f);
    rig.Run(40.0f,
            [&]
            {
                worstOff = std::max(worstOff, rig.OffSidewalk(*walker));
                eng::Vec3 v = walker->body()->velocity();
                // At a near standstill the direction of the velocity says little, so those steps
                // are left out.
                if (std::hypot(v.x, v.z) > 0.5f)
                {
                    // The x part comes first because a heading of 0 looks along +z and 90 along
                    // +x.
                    float moving = std::atan2(v.x, v.z) * eng::Mathf::Rad2Deg;
                    float facing = std::abs(eng::Mathf::DeltaAngle(walker->track().heading, moving));
                    worstFacing = std::max(worstFacing, facing);
                    // While the walker still turns at a corner, its speed along its own axis drops
                    // for a moment. Only steps where it faces its way count for the slowest speed.
                    if (facing < 20.0f) slowest = std::min(slowest, walker->QuerySpeed());
                }
            });
    EXPECT_LT(worstOff, 0.3f);
    // The heading turns at a corner in a few steps; along the edges it is the walking direction.
    EXPECT_LT(worstFacing, 91.0f);
    // The visible body must be turned to the heading that the simulation keeps.
    EXPECT_NEAR(eng::Mathf::DeltaAngle(walker->track().heading, walker->transform()->eulerAngles().y), 0.0f,
                0.5f);
    EXPECT_GT(slowest, 0.5f); // speed along its own forward axis: positive whichever way it walks
    // One call per step: 1 s and 40 s at 50 steps a second make 2050, and the first second counts
    // as well.
    EXPECT_EQ(updates, 2050);
    EXPECT_GE(throttle, 0.0f);
    EXPECT_LE(std::abs(steering), 1.0f);
}

TEST(TrafficPedestrians, ForwardSpeedIsAlongTheOwnAxisForEveryHeading)
{
    for (float heading : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f})
    {
        eng::Quat facing = eng::Quaternion::Euler(0.0f, heading, 0.0f);
        // The velocity is built from the facing itself, so the answer must be 1.4 for each
        // heading, and -1.4 when the walker moves backwards.
        eng::Vec3 velocity = facing * eng::Vec3(0.0f, 0.0f, 1.4f);
        EXPECT_NEAR(eng::ForwardSpeed(velocity, facing), 1.4f, 1e-4f) << heading;
        EXPECT_NEAR(eng::ForwardSpeed(-velocity, facing), -1.4f, 1e-4f) << heading;
    }
}

TEST(TrafficPedestrians, CrossOnlyWhenTheLanesAreClearAndReachTheOtherSidewalk)
{
    GridRig rig;
    rig.simulation.tuning.crossChance = 1.0f;
    const eng::Crossing& crossing = rig.graph().crossings.front();
    // One metre before the crossing and walking towards it, so the crossing is reached early in
    // the run.
    eng::TrafficAgent* walker = rig.AddWalker(crossing.sidewalkA, crossing.alongA - 1.0f);
    walker->track().walkDirection = 1;
    // A car parked over the crossing keeps the walker waiting.
    eng::TrafficAgent* car = rig.AddCar(crossing.lanes.front(), crossing.laneAlong.front());
    // A cruise factor of 0 keeps the car's wanted speed at zero, so it stays over the crossing.
    car->track().cruiseFactor = 0.0f;
    car->track().speed = 0.0f;
    rig.Run(6.0f);
    EXPECT_EQ(walker->track().state, eng::AgentState::WaitingToCross);
    // Takes the car out of traffic without destroying it; the lane then counts as clear.
    car->track().inUse = false;
    bool crossed = false;
    // Noted at every step, because a walker that always crosses may be back on the first sidewalk
    // by the end of the run.
    rig.Run(20.0f, [&] { crossed |= walker->track().sidewalk == crossing.sidewalkB; });
    EXPECT_TRUE(crossed);
}

TEST(TrafficPedestrians, CrossAStreetWhoseSurfaceStandsProudOfTheSidewalk)
{
    // A street surface on the Ground layer over the whole grid, 2 cm above the walkers' feet,
    // as the scenes lay their asphalt: a walker stepping onto it must not stick at the kerb.
    GridRig rig({},
                []
                {
                    auto* street = eng::GameObject::Create("Street");
                    street->SetLayer(eng::layers::Ground);
                    // The box is 2 cm high with its centre at 1 cm, so its top lies at 0.02 and
                    // its underside level with the feet.
                    street->transform()->SetPosition(eng::Vec3(60.0f, 0.01f, 60.0f));
                    street->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(400.0f, 0.02f, 400.0f));
                });
    rig.simulation.tuning.crossChance = 1.0f;
    const eng::Crossing& crossing = rig.graph().crossings.front();
    eng::TrafficAgent* walker = rig.AddWalker(crossing.sidewalkA, crossing.alongA - 1.0f);
    walker->track().walkDirection = 1;
    bool crossed = false;
    rig.Run(20.0f, [&] { crossed |= walker->track().sidewalk == crossing.sidewalkB; });
    EXPECT_TRUE(crossed) << "stuck at " << walker->transform()->position().x << ", "
                         << walker->transform()->position().z << " in state " << int(walker->track().state);
}

TEST(TrafficPedestrians, StepDownOffTheKerbOntoTheRoadAndUpAtTheFarSide)
{
    constexpr float kKerb = 0.13f; // the pavements above the streets
    // In the physics world (the bike near) and out of it (the bike far beyond its radius).
    for (bool inPhysics : {true, false})
    {
        GridRig rig({.kerbHeight = kKerb});
        rig.simulation.tuning.crossChance = 1.0f;
        rig.simulation.tuning.physicsRadius = 30.0f;
        const eng::Crossing& crossing = rig.graph().crossings.front();
        const eng::Vec3 endA = eng::CrossingEndA(rig.graph(), crossing);
        const eng::Vec3 endB = eng::CrossingEndB(rig.graph(), crossing);
        // The near bike is about 11 m from the middle of the crossing: inside the 30 m radius, but
        // not in the walker's way.
        rig.bike = inPhysics ? 0.5f * (endA + endB) + eng::Vec3(8.0f, 0.0f, 8.0f)
                             : eng::Vec3(4000.0f, 0.0f, 4000.0f);
        const float length = std::hypot(endB.x - endA.x, endB.z - endA.z);
        eng::TrafficAgent* walker = rig.AddWalker(crossing.sidewalkA, crossing.alongA - 1.0f);
        walker->track().walkDirection = 1;
        // Each start value lies beyond its check at the end, so a run without samples fails
        // instead of passing.
        float highestOnRoad = -1.0f, lowestOnRoad = 1.0f, lowestOnPavement = 1.0f;
        int roadSteps = 0;
        bool crossed = false;
        rig.Run(20.0f,
                [&]
                {
                    const eng::Vec3 feet = walker->transform()->position();
                    const float fromA = std::hypot(feet.x - endA.x, feet.z - endA.z);
                    // The ramp down from a kerb takes 0.3 m, so samples start 0.4 m past it, on
                    // the flat road. With kerbs 2 m in on an 11 m crossing that is from 2.4 m to
                    // 8.6 m.
                    const bool onRoad = walker->track().state == eng::AgentState::Crossing &&
                                        fromA > crossing.kerbA + 0.4f &&
                                        fromA < length - crossing.kerbB - 0.4f;
                    const bool onPavement = walker->track().state != eng::AgentState::Crossing;
                    if (onRoad)
                    {
                        highestOnRoad = std::max(highestOnRoad, feet.y);
                        lowestOnRoad = std::min(lowestOnRoad, feet.y);
                        ++roadSteps;
                    }
                    if (onPavement) lowestOnPavement = std::min(lowestOnPavement, feet.y);
                    // Counts only once the walker has also left the crossing state, so it really
                    // stands on the far pavement.
                    crossed |= walker->track().sidewalk == crossing.sidewalkB && onPavement;
                });
        ASSERT_TRUE(crossed) << inPhysics;
        // Confirms that each pass took the route it was meant to test, with or without the physics
        // body.
        EXPECT_EQ(walker->body()->simulated(), inPhysics);
        // Over a second of samples on the road, so the two height checks below rest on more than a
        // stray step.
        EXPECT_GT(roadSteps, 50) << inPhysics;
        // Highest and lowest are both held to 0, which rules out hovering at kerb height as well
        // as sinking in.
        EXPECT_NEAR(highestOnRoad, 0.0f, 1e-3f) << inPhysics;
        EXPECT_NEAR(lowestOnRoad, 0.0f, 1e-3f) << inPhysics;
        EXPECT_NEAR(lowestOnPavement, kKerb, 1e-3f) << inPhysics;
        EXPECT_NEAR(walker->transform()->position().y, kKerb, 1e-3f) << inPhysics;
    }
}

// A walker held by a joint that the bike leaves behind beyond the physics radius stays a body
// in the world (the joint would otherwise pull at nothing), and says so once, not every step.
TEST(TrafficPedestrians, AWalkerHeldByAJointStaysInThePhysicsWorldBeyondTheRadius)
{
    GridRig rig;
    rig.simulation.tuning.crossChance = 0.0f;
    rig.simulation.tuning.physicsRadius = 30.0f;
    eng::TrafficAgent* walker = rig.AddWalker(0, 3.0f);
    auto* post = eng::GameObject::Create("Post");
    post->transform()->SetPosition(walker->transform()->position() + eng::Vec3(0.0f, 2.0f, 0.0f));
    auto* postBody = post->AddComponent<eng::Rigidbody>();
    // A kinematic post does not fall or give way, so the joint has a fixed point to hang from.
    postBody->SetIsKinematic(true);
    auto* hinge = walker->gameObject()->AddComponent<eng::HingeJoint>();
    hinge->SetConnectedBody(postBody);
    rig.bike = walker->transform()->position() + eng::Vec3(5.0f, 0.0f, 0.0f);
    // The joint exists in the physics world only after a step, and the bike 5 m away keeps the
    // walker inside the radius for it.
    rig.Run(0.2f);
    ASSERT_NE(hinge->physicsJoint(), nullptr);
    ASSERT_TRUE(walker->body()->simulated());

    const uint64_t before = eng::Log::LastNumber();
    rig.bike = eng::Vec3(4000.0f, 0.0f, 4000.0f);
    rig.Run(2.0f);
    EXPECT_TRUE(walker->body()->simulated());
    EXPECT_NE(hinge->physicsJoint(), nullptr);
    int warnings = 0;
    for (const eng::LogLine& line : eng::Log::LinesAfter(before))
        warnings += line.text.find("is held by joints; it stays simulated") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // Released, it leaves the world at the next step; held again later, it says so again.
    eng::Destroy(hinge);
    rig.Run(0.2f);
    EXPECT_FALSE(walker->body()->simulated());
    // Bringing the bike back makes the walker a simulated body again, which the second joint
    // needs.
    rig.bike = walker->transform()->position();
    rig.Run(0.2f);
    ASSERT_TRUE(walker->body()->simulated());
    walker->gameObject()->AddComponent<eng::HingeJoint>()->SetConnectedBody(postBody);
    rig.Run(0.2f);
    // Taken after the new joint is in place, so the first warning cannot satisfy the last check.
    const uint64_t again = eng::Log::LastNumber();
    rig.bike = eng::Vec3(4000.0f, 0.0f, 4000.0f);
    rig.Run(1.0f);
    EXPECT_TRUE(walker->body()->simulated());
    EXPECT_TRUE(eng::Log::Contains("is held by joints; it stays simulated", again));
}

TEST(TrafficPedestrians, WalkersMeetingHeadOnOrCatchingUpWalkOn)
{
    GridRig rig;
    rig.simulation.tuning.crossChance = 0.0f;
    struct Start
    {
        float along;
        int direction;
        float pace;
    };
    // Two meeting head-on, and a quick one catching up with a slow one.
    const Start starts[] = {{10.0f, 1, 1.3f}, {14.0f, -1, 1.3f}, {30.0f, 1, 0.8f}, {27.0f, 1, 1.6f}};
    std::vector<eng::TrafficAgent*> walkers;
    // The first two start 4 m apart at equal pace and meet halfway, at 12 m. The fourth has twice
    // the pace of the third and starts 3 m behind, so it draws level at 33 m, when the slow one
    // has gone 3 m.
    for (const Start& s : starts)
    {
        eng::TrafficAgent* w = rig.AddWalker(1, s.along);
        w->track().walkDirection = s.direction;
        w->track().cruiseFactor = s.pace;
        walkers.push_back(w);
    }
    float worstOff = 0.0f;
    rig.Run(8.0f,
            [&]
            {
                for (const eng::TrafficAgent* w : walkers)
                    worstOff = std::max(worstOff, rig.OffSidewalk(*w));
            });
    // Wider than the 0.3 m asked of a lone walker, which leaves room to step round each other.
    EXPECT_LT(worstOff, 0.6f);
    for (const eng::TrafficAgent* w : walkers)
        EXPECT_EQ(w->track().state, eng::AgentState::Walking);
}

TEST(TrafficPedestrians, PushedOffTheSidewalkTheyStepBackOntoIt)
{
    GridRig rig;
    rig.simulation.tuning.crossChance = 0.0f;
    eng::TrafficAgent* walker = rig.AddWalker(1, 10.0f);
    rig.Run(2.0f);
    // The bike shoves the walker two metres sideways.
    eng::Vec3 shoved = walker->transform()->position() + eng::Vec3(2.0f, 0.0f, 2.0f);
    // Body and transform are moved together so that they agree on the place when the next step
    // begins.
    walker->body()->SetPosition(shoved);
    walker->transform()->SetPosition(shoved);
    // Two steps are enough for the simulation to notice; the way back takes longer and is given 4
    // s below.
    rig.Run(traffictest::kDt * 2);
    EXPECT_EQ(walker->track().state, eng::AgentState::SteppingBack);
    rig.Run(4.0f);
    EXPECT_EQ(walker->track().state, eng::AgentState::Walking);
    EXPECT_LT(rig.OffSidewalk(*walker), 0.6f);
}

TEST(TrafficPedestrians, TheBikeHitsCarsAsSolidsAndPushesWalkersAside)
{
    GridRig rig({.columns = 2, .rows = 2, .block = 400.0f});
    rig.simulation.tuning.crossChance = 0.0f;
    // Placing on what the graph does not have is refused, not a crash.
    EXPECT_FALSE(rig.simulation.PlaceCar(*rig.AddCar(0, 1.0f), 100000, 1.0f));
    // Drops the car that was added only for the refused placement, so it takes no part in the
    // traffic.
    rig.cars.clear();
    int lane = rig.StreetLane(0, 0, 1); // eastward along z = −1.75
    eng::TrafficAgent* car = rig.AddCar(lane, 100.0f);
    car->track().cruiseFactor = 0.0f; // parked in its lane
    car->track().speed = 0.0f;
    eng::TrafficAgent* walker = rig.AddWalker(0, 0.0f);
    rig.simulation.tuning.offPath = 1000.0f; // no sidewalk here: it just stands where it is put
    eng::Vec3 walkerAt(60.0f, 0.0f, 6.0f);
    walker->body()->SetPosition(walkerAt);
    walker->transform()->SetPosition(walkerAt);
    walker->track().state = eng::AgentState::Parked;
    // This grid encloses a single block and has no sidewalk 7, so the placement is refused.
    EXPECT_FALSE(rig.simulation.PlacePedestrian(*walker, 7, 0.0f));

    // A heavy box riding west to east at 8 m/s: first through the walker, then into the car.
    auto* bike = eng::GameObject::Create("Bike");
    bike->SetLayer(10);
    bike->transform()->SetPosition(eng::Vec3(40.0f, 0.9f, 6.0f));
    bike->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(1.8f, 1.2f, 0.6f));
    auto* body = bike->AddComponent<eng::Rigidbody>();
    // So heavy that neither a walker nor friction slows it much, and with gravity, rotation and
    // height switched off it keeps a straight line.
    body->SetMass(10000.0f);
    body->SetUseGravity(false);
    body->SetConstraints(eng::kFreezeRotation | eng::kFreezePositionY);
    rig.Run(traffictest::kDt);
    body->SetVelocity(eng::Vec3(8.0f, 0.0f, 0.0f));
    // At 8 m/s the box gets from x = 40 to about 72, well past the walker at 60.
    rig.Run(4.0f);
    eng::Vec3 pushed = walker->body()->position();
    EXPECT_GT(std::hypot(pushed.x - walkerAt.x, pushed.z - walkerAt.z), 0.5f) << "the walker was shoved";

    // Now straight at the car's side.
    eng::Vec3 carAt = car->transform()->position();
    body->SetPosition(eng::Vec3(carAt.x, 0.9f, 10.0f));
    body->SetVelocity(eng::Vec3(0.0f, 0.0f, -8.0f));
    // The box starts about 12 m from the lane and would cover 24 m in this time, so it would end
    // far beyond the car if the car were not solid.
    rig.Run(3.0f);
    EXPECT_GT(body->position().z, carAt.z) << "the bike did not pass through the car";
    EXPECT_LT(eng::Vector3::Distance(car->transform()->position(), carAt), 0.01f) << "the car was not shoved";
}
