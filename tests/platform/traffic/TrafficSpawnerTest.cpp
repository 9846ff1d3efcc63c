#include "TrafficRig.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficSeed.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using traffictest::GridRig;

namespace
{
// A 6 × 6 grid (300 m square) with a camera behind a "Player" object at its centre and a
// spawner keeping `cars` and `walkers` round it.
struct SpawnRig
{
    explicit SpawnRig(int cars = 16, int walkers = 10, std::optional<uint64_t> seed = 5)
        : rig(eng::GridSpec{.columns = 6, .rows = 6, .block = 60.0f},
              [this, cars, walkers, seed]
              {
                  eng::Runtime::Current().Service<eng::TrafficSeed>().SetOverride(seed);
                  player = eng::GameObject::Create("Bike");
                  player->SetTag("Player");
                  player->transform()->SetPosition(eng::Vec3(150.0f, 0.5f, 150.0f));
                  auto* view = eng::GameObject::Create("Main Camera");
                  view->SetTag("MainCamera");
                  camera = view->AddComponent<eng::Camera>();
                  view->transform()->SetPosition(eng::Vec3(150.0f, 3.0f, 144.0f));
                  auto* o = eng::GameObject::Create("Traffic");
                  spawner = o->AddComponent<eng::TrafficSpawner>();
                  spawner->carCount = cars;
                  spawner->pedestrianCount = walkers;
                  spawner->radius = 160.0f;
              })
    {
    }

    void Run(float seconds, const std::function<void()>& each = {})
    {
        for (int s = 0; s < int(seconds / traffictest::kDt + 0.5f); ++s)
        {
            rig.runtime.Step(traffictest::kDt);
            if (each) each();
        }
    }

    // Filled while the grid's scene is built, so declared before it.
    eng::GameObject* player = nullptr;
    eng::Camera* camera = nullptr;
    eng::TrafficSpawner* spawner = nullptr;
    GridRig rig;
};

float Horizontal(const eng::Vec3& a, const eng::Vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

TEST(TrafficSpawner, HoldsItsCountAndSpawnsOnlyOutOfViewAndFarFromTheCamera)
{
    SpawnRig s;
    int spawns = 0;
    std::vector<eng::Vec3> lastSpawn(s.spawner->cars().size(), eng::Vec3(-1.0f));
    auto watch = [&]
    {
        for (size_t i = 0; i < s.spawner->cars().size(); ++i)
        {
            const eng::AgentTrack& t = s.spawner->cars()[i]->track();
            if (!t.inUse || t.spawnPosition == lastSpawn[i]) continue;
            lastSpawn[i] = t.spawnPosition;
            ++spawns;
            EXPECT_FALSE(t.inViewAtSpawn);
            EXPECT_GE(eng::Vector3::Distance(t.spawnPosition, s.camera->transform()->position()), 60.0f);
        }
    };
    s.Run(5.0f, watch);
    EXPECT_EQ(s.spawner->CarsInUse(), 16);
    EXPECT_EQ(s.spawner->PedestriansInUse(), 10);
    // Driving the camera round makes the spawner recycle and spawn; the count holds throughout.
    for (int turn = 0; turn < 8; ++turn)
    {
        s.camera->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 45.0f * float(turn), 0.0f));
        s.Run(4.0f, watch);
        EXPECT_EQ(s.spawner->CarsInUse(), 16);
    }
    EXPECT_GT(spawns, 16);
}

TEST(TrafficSpawner, RecyclesFarCarsRoundThePlayerWhereItGoes)
{
    SpawnRig s;
    s.Run(4.0f);
    // The player leaves for a far corner: every car ends near it again.
    eng::Vec3 corner(20.0f, 0.5f, 20.0f);
    s.player->transform()->SetPosition(corner);
    // Looking out of the town, so every car is out of view (far cars in view are kept until
    // they leave it, unless they are beyond twice the radius).
    s.camera->transform()->SetPositionAndRotation(corner + eng::Vec3(0.0f, 3.0f, 6.0f),
                                                  eng::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    s.Run(6.0f);
    EXPECT_EQ(s.spawner->CarsInUse(), 16);
    for (const auto& car : s.spawner->cars())
        EXPECT_LT(Horizontal(car->transform()->position(), corner), 160.0f * 1.15f + 1.0f);
}

TEST(TrafficSpawner, RecyclesACarStuckForTenSecondsOutOfView)
{
    SpawnRig s(1, 0);
    s.Run(0.5f);
    ASSERT_EQ(s.spawner->CarsInUse(), 1);
    // Lights all red for good: the car waits at a stop line, then is taken back.
    for (int i = 0; i < s.rig.network->lightCount(); ++i)
    {
        s.rig.Light(i)->phase = 2;
        s.rig.Light(i)->allRedTime = 10000.0f;
    }
    eng::TrafficAgent* car = s.spawner->cars().front().Get();
    eng::Vec3 firstSpawn = car->track().spawnPosition;
    float longestStuck = 0.0f;
    s.Run(40.0f, [&] { longestStuck = std::max(longestStuck, car->track().stuckSeconds); });
    EXPECT_NE(car->track().spawnPosition, firstSpawn);
    EXPECT_GT(longestStuck, 9.9f) << "taken back for being stuck, not for another reason";
    EXPECT_LE(longestStuck, 10.0f + 0.05f);
}

TEST(TrafficSpawner, OneSeedGivesTheSameTrafficAndAnotherSeedOther)
{
    auto positions = [](std::optional<uint64_t> seed)
    {
        SpawnRig s(12, 8, seed);
        s.Run(15.0f);
        std::vector<eng::Vec3> out;
        for (const auto& car : s.spawner->cars())
            out.push_back(car->transform()->position());
        for (const auto& walker : s.spawner->pedestrians())
            out.push_back(walker->transform()->position());
        return out;
    };
    std::vector<eng::Vec3> first = positions(11);
    EXPECT_EQ(first, positions(11));
    EXPECT_NE(first, positions(12));
    // Without a traffic seed the stream follows the run's global seed.
    EXPECT_EQ(positions(std::nullopt), positions(std::nullopt));
}

TEST(TrafficSpawner, StartsOnlyWhenItsObjectIsActivated)
{
    SpawnRig s;
    s.Run(1.0f);
    ASSERT_GT(s.spawner->CarsInUse(), 0);
    // A spawner built inactive, as the level builds it, makes and moves nothing until activated.
    auto* o = eng::GameObject::Create("Second Traffic");
    o->SetActive(false);
    auto* second = o->AddComponent<eng::TrafficSpawner>();
    second->carCount = 4;
    s.Run(1.0f);
    EXPECT_TRUE(second->cars().empty());
    o->SetActive(true);
    s.Run(2.0f);
    EXPECT_EQ(second->cars().size(), 4u);
}

TEST(TrafficSpawner, ANewGraphTakesEveryAgentBackAndSpawnsThemOnIt)
{
    SpawnRig s;
    s.Run(2.0f);
    ASSERT_EQ(s.spawner->CarsInUse(), 16);
    // A smaller graph: lane numbers of the old one would point past its end.
    ASSERT_TRUE(s.rig.network->SetGraph(eng::MakeGridLaneGraph({.columns = 4, .rows = 4, .block = 80.0f})));
    s.Run(3.0f);
    EXPECT_EQ(s.spawner->CarsInUse(), 16);
    for (const auto& car : s.spawner->cars())
        EXPECT_LT(car->track().lane, int(s.rig.graph().lanes.size()));
}

TEST(TrafficSpawner, OnlyAgentsNearTheBikeAreInThePhysicsWorldAndEachKeepsItsBody)
{
    SpawnRig s;
    s.spawner->physicsRadius = 80.0f;
    s.Run(0.1f);
    std::vector<eng::TrafficAgent*> agents;
    std::vector<const eng::PhysicsBody*> bodies;
    for (const auto* list : {&s.spawner->cars(), &s.spawner->pedestrians()})
        for (const auto& agent : *list)
        {
            // Every pooled agent has its body from the pool's making, spawned yet or not.
            ASSERT_NE(agent->body(), nullptr);
            ASSERT_NE(agent->body()->body(), nullptr);
            agents.push_back(agent.Get());
            bodies.push_back(agent->body()->body());
        }
    int near = 0, far = 0, raysChecked = 0;
    auto watch = [&]
    {
        const eng::Vec3 bike = s.player->transform()->position();
        for (eng::TrafficAgent* agent : agents)
        {
            const eng::Rigidbody* body = agent->body();
            const eng::Vec3 at = agent->transform()->position();
            const float distance = Horizontal(at, bike);
            // Within one step's move of the radius either may hold; the margin keeps a body in
            // for 10 m more.
            if (!agent->track().inUse)
                EXPECT_FALSE(body->simulated()) << agent->name() << " parked";
            else if (distance < 78.0f)
            {
                EXPECT_TRUE(body->simulated()) << agent->name() << " at " << distance << " m";
                ++near;
            }
            else if (distance > 92.0f)
            {
                EXPECT_FALSE(body->simulated()) << agent->name() << " at " << distance << " m";
                ++far;
            }
            else
                continue;
            if (!agent->track().inUse || agent->kind != eng::TrafficKind::Car) continue;
            // A ray down onto the car's roof finds it only while it is a body in the world.
            eng::RaycastHit hit;
            const bool hitCar =
                eng::Physics::Raycast(at + eng::Vec3(0.0f, 5.0f, 0.0f), eng::Vec3(0, -1, 0), hit, 10.0f) &&
                hit.collider->gameObject() == agent->gameObject();
            EXPECT_EQ(hitCar, distance < 78.0f) << "at " << distance << " m";
            ++raysChecked;
        }
    };
    s.Run(8.0f, watch);
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    EXPECT_GT(raysChecked, 0);

    // The player leaves for a far corner: agents are taken back and spawned again round it, each
    // on the body it had.
    const eng::Vec3 corner(20.0f, 0.5f, 20.0f);
    s.player->transform()->SetPosition(corner);
    s.camera->transform()->SetPositionAndRotation(corner + eng::Vec3(0.0f, 3.0f, 6.0f),
                                                  eng::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    s.Run(6.0f);
    EXPECT_EQ(s.spawner->CarsInUse(), 16);
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_EQ(agents[i]->body()->body(), bodies[i]) << agents[i]->name();
}

// Cars turning through junctions, queueing, giving way, and walkers waiting at crossings: the
// rotations kept from one step to the next and the lane index give what making every rotation
// afresh and scanning every car give, bit for bit.
TEST(TrafficSpawner, KeptRotationsAndTheLaneIndexChangeNothing)
{
    std::set<float> headings;
    std::set<int> states;
    auto run = [&](bool reuse, bool index)
    {
        SpawnRig s(24, 12, 21);
        s.spawner->simulation().reuseCarTurns = reuse;
        s.spawner->simulation().indexCarsByLane = index;
        std::vector<float> out;
        s.Run(30.0f,
              [&]
              {
                  for (const auto* agents : {&s.spawner->cars(), &s.spawner->pedestrians()})
                      for (const auto& agent : *agents)
                      {
                          const eng::Quat q = agent->transform()->rotation();
                          const eng::Vec3 p = agent->transform()->position();
                          const eng::AgentTrack& t = agent->track();
                          out.insert(out.end(), {q.x, q.y, q.z, q.w, p.x, p.z, t.heading, t.speed, t.gap,
                                                 static_cast<float>(t.state)});
                          headings.insert(t.heading);
                          states.insert(static_cast<int>(t.state));
                      }
              });
        return out;
    };
    const std::vector<float> reference = run(false, false);
    struct Case
    {
        bool reuse, index;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "reuse " << c.reuse << ", index " << c.index);
        const std::vector<float> shortcut = run(c.reuse, c.index);
        ASSERT_EQ(shortcut.size(), reference.size());
        EXPECT_EQ(std::memcmp(shortcut.data(), reference.data(), reference.size() * sizeof(float)), 0);
    }
    EXPECT_GT(headings.size(), 20u); // cars really turned, not only the four street headings
    for (eng::AgentState waited : {eng::AgentState::Following, eng::AgentState::StopLine,
                                   eng::AgentState::WaitingToCross, eng::AgentState::Crossing})
        EXPECT_TRUE(states.count(static_cast<int>(waited))) << static_cast<int>(waited);
}

// Counts and radii set while the traffic runs (the driver can) take effect at the next step,
// checked as at the start: a physics radius that takes every car in, one below the least, a car
// count lowered (the surplus leaves as it goes out of view) and one raised past the pool.
TEST(TrafficSpawner, CountsAndRadiiSetWhileItRunsTakeEffectChecked)
{
    SpawnRig s;
    s.Run(3.0f);
    ASSERT_EQ(s.spawner->CarsInUse(), 16);
    auto simulatedCars = [&]
    {
        int n = 0;
        for (const auto& car : s.spawner->cars())
            n += car->track().inUse && car->body()->simulated();
        return n;
    };
    ASSERT_LT(simulatedCars(), 16) << "some cars start beyond the physics radius";
    s.spawner->physicsRadius = 2000.0f;
    s.Run(0.1f);
    EXPECT_EQ(simulatedCars(), 16);

    uint64_t before = eng::Log::LastNumber();
    s.spawner->physicsRadius = 5.0f;
    s.Run(0.1f);
    EXPECT_EQ(s.spawner->physicsRadius, 30.0f);
    EXPECT_TRUE(eng::Log::Contains("physics radius 5 m is below 30 m", before));

    // Looking at the sky, every car is out of view: the surplus is taken back at once.
    s.camera->transform()->SetRotation(eng::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    s.spawner->carCount = 6;
    s.Run(2.0f);
    EXPECT_EQ(s.spawner->CarsInUse(), 6);
    for (size_t i = 6; i < s.spawner->cars().size(); ++i)
        EXPECT_EQ(s.spawner->cars()[i]->track().state, eng::AgentState::Parked);

    before = eng::Log::LastNumber();
    s.spawner->carCount = 40;
    s.Run(3.0f);
    EXPECT_EQ(s.spawner->carCount, 16);
    EXPECT_TRUE(eng::Log::Contains("the pool made at the start holds 16 cars", before));
    EXPECT_EQ(s.spawner->CarsInUse(), 16);
}
