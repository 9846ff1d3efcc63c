#include "scenes/RoadNetwork.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSimulation.h"
#include "platform/traffic/TrafficSpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{

using namespace eng;
using game::Road;
using game::RoadNode;

constexpr float kDt = 0.02f;
constexpr float kRadius = 11.5f;
constexpr float kArm = 80.0f; // m from the roundabout's centre to each arm's far end

// A roundabout at the origin with four two-way arms (east, north, west, south) ending in plain
// nodes; `armRoads[a]` is arm a's road.
struct Roundabout
{
    std::vector<RoadNode> nodes;
    std::vector<Road> roads;
    std::vector<int> armRoads;
    game::RoadLanes lanes;

    Roundabout()
    {
        const float angles[] = {0.0f, 90.0f, 180.0f, 270.0f};
        std::vector<int> ring =
            game::AddRoundabout(nodes, roads, Vec3(0.0f), kRadius, {angles, angles + 4}, 10.0f);
        for (int a = 0; a < 4; ++a)
        {
            float r = angles[a] * 3.14159265f / 180.0f;
            Vec3 out(std::cos(r), 0.0f, std::sin(r));
            nodes.push_back(RoadNode{.position = out * kArm, .kind = game::NodeKind::Plain});
            Road arm;
            arm.from = static_cast<int>(nodes.size()) - 1;
            arm.to = ring[static_cast<size_t>(a)];
            arm.line = {out * kArm, nodes[static_cast<size_t>(ring[static_cast<size_t>(a)])].position};
            arm.speedLimit = 11.0f;
            armRoads.push_back(static_cast<int>(roads.size()));
            roads.push_back(arm);
        }
        lanes = game::BuildRoadLanes(nodes, roads);
    }

    // Arm a's lane toward the roundabout (the road runs from the far end in).
    int Entry(int a) const
    {
        return lanes.roadLanes[static_cast<size_t>(armRoads[static_cast<size_t>(a)])][0];
    }
    // The ring's arc arriving at arm a's node.
    int ArcInto(int a) const
    {
        const int arcs = 4;
        return lanes.roadLanes[static_cast<size_t>((a + arcs - 1) % arcs)][0];
    }
};

struct Rig
{
    explicit Rig(LaneGraph graph)
    {
        runtime.scenes().AddToBuild("Roads",
                                    [this, graph](SceneBuild& build)
                                    {
                                        build.Slice(
                                            [this, graph]
                                            {
                                                auto* o = GameObject::Create("Network");
                                                network = o->AddComponent<TrafficNetwork>();
                                                taken = network->SetGraph(graph);
                                            });
                                    });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        runtime.Step(kDt);
        simulation.Attach(network, &cars, &walkers, &random);
    }

    TrafficAgent* AddCar(int lane, float along, float speed)
    {
        auto* o = GameObject::Create("Car");
        TrafficSpawner::AddCarParts(o);
        auto* car = o->GetComponent<TrafficAgent>();
        cars.emplace_back(car);
        simulation.PlaceCar(*car, lane, along);
        car->track().speed = speed;
        return car;
    }

    void Run(float seconds, const std::function<void()>& eachStep = {})
    {
        for (int s = 0; s < static_cast<int>(seconds / kDt + 0.5f); ++s)
        {
            simulation.Step(kDt, std::nullopt);
            runtime.Step(kDt);
            if (eachStep) eachStep();
        }
    }

    const Lane& lane(int i) const { return network->graph().lanes[static_cast<size_t>(i)]; }

    Runtime runtime;
    TrafficNetwork* network = nullptr;
    bool taken = false;
    std::vector<Ref<TrafficAgent>> cars;
    std::vector<Ref<TrafficAgent>> walkers;
    Random random{11};
    TrafficSimulation simulation;
};

// The generated roundabout is sound, its entries give way to the ring and the ring never waits.
TEST(RoadNetwork, RoundaboutEntriesGiveWayToTheRing)
{
    Roundabout r;
    EXPECT_EQ(r.lanes.graph.Validate(), std::vector<std::string>{});
    EXPECT_TRUE(r.lanes.graph.lights.empty());
    for (int a = 0; a < 4; ++a)
    {
        const Lane& entry = r.lanes.graph.lanes[static_cast<size_t>(r.Entry(a))];
        EXPECT_TRUE(entry.giveWay) << a;
        EXPECT_NE(std::find(entry.priority.begin(), entry.priority.end(), r.ArcInto(a)),
                  entry.priority.end());
        EXPECT_FALSE(r.lanes.graph.lanes[static_cast<size_t>(r.ArcInto(a))].giveWay);
    }
}

// A car at an entry waits while a car on the ring comes up to it, and enters once it has passed.
TEST(RoadNetwork, AnEntryWaitsForTheRingAndGoesWhenTheGapIsClear)
{
    Roundabout r;
    Rig rig(r.lanes.graph);
    ASSERT_TRUE(rig.taken);
    const int south = 3;
    int entry = r.Entry(south);
    // Standing at the give-way line: without the rule it would pull away at once.
    TrafficAgent* waiting =
        rig.AddCar(entry, rig.lane(entry).length - rig.simulation.tuning.carHalfLength - 0.3f, 0.0f);
    // A ring car coming up to the south node.
    TrafficAgent* ringCar = rig.AddCar(r.ArcInto(south), 0.0f, 9.0f);
    bool waited = false;
    float entered = -1.0f;
    float ringClear = -1.0f;
    float now = 0.0f;
    rig.Run(12.0f,
            [&]
            {
                now += kDt;
                const AgentTrack& w = waiting->track();
                const AgentTrack& c = ringCar->track();
                if (std::abs(now - 0.5f) < 0.5f * kDt) waited = w.lane == entry && w.speed < 0.3f;
                if (entered < 0.0f && w.lane != entry) entered = now;
                if (ringClear < 0.0f && c.lane != r.ArcInto(south) && !rig.lane(c.lane).inJunction)
                    ringClear = now;
            });
    EXPECT_TRUE(waited) << "the entry did not wait for the ring";
    ASSERT_GT(entered, 0.0f) << "the entry never went";
    EXPECT_GT(entered, ringClear) << "the entry went before the ring car had passed";
}

// Four entries full of cars all get into the roundabout and away: nobody waits for ever.
TEST(RoadNetwork, FourBusyEntriesDoNotDeadlock)
{
    Roundabout r;
    Rig rig(r.lanes.graph);
    std::vector<TrafficAgent*> cars;
    for (int a = 0; a < 4; ++a)
        for (int k = 0; k < 3; ++k)
            cars.push_back(
                rig.AddCar(r.Entry(a), rig.lane(r.Entry(a)).length - 8.0f - 9.0f * float(k), 5.0f));
    rig.Run(60.0f);
    for (size_t c = 0; c < cars.size(); ++c)
    {
        const AgentTrack& t = cars[c]->track();
        bool onAnEntry = false;
        for (int a = 0; a < 4; ++a)
            onAnEntry |= t.lane == r.Entry(a);
        EXPECT_FALSE(onAnEntry) << "car " << c << " still waits at an entry";
    }
}

} // namespace
