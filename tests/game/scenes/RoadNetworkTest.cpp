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

    // `bike` (when given) is the player's position at each step's game time.
    void Run(float seconds, const std::function<void()>& eachStep = {},
             const std::function<Vec3(float)>& bike = {})
    {
        for (int s = 0; s < static_cast<int>(seconds / kDt + 0.5f); ++s)
        {
            std::optional<Vec3> at;
            if (bike) at = bike(static_cast<float>(s) * kDt);
            simulation.Step(kDt, at);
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
    const auto& lanes = r.lanes.graph.lanes;
    for (int a = 0; a < 4; ++a)
    {
        const Lane& entry = lanes[static_cast<size_t>(r.Entry(a))];
        ASSERT_FALSE(entry.next.empty());
        for (int turn : entry.next)
        {
            const Lane& t = lanes[static_cast<size_t>(turn)];
            EXPECT_TRUE(t.giveWay) << a;
            EXPECT_NE(std::find(t.priority.begin(), t.priority.end(), r.ArcInto(a)), t.priority.end());
        }
        for (int turn : lanes[static_cast<size_t>(r.ArcInto(a))].next)
            EXPECT_FALSE(lanes[static_cast<size_t>(turn)].giveWay);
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

// A crossing of a priority road (east–west) and a minor one (north–south) at a give-way node.
struct PriorityCrossing
{
    std::vector<RoadNode> nodes;
    std::vector<Road> roads;
    game::RoadLanes lanes;

    PriorityCrossing()
    {
        nodes.push_back(RoadNode{.position = Vec3(0.0f), .kind = game::NodeKind::GiveWay});
        const Vec3 ends[] = {Vec3(-kArm, 0.0f, 0.0f), Vec3(kArm, 0.0f, 0.0f), Vec3(0.0f, 0.0f, kArm),
                             Vec3(0.0f, 0.0f, -kArm)};
        for (int k = 0; k < 4; ++k)
        {
            nodes.push_back(RoadNode{.position = ends[k], .kind = game::NodeKind::Plain});
            Road road;
            road.from = k + 1;
            road.to = 0;
            road.line = {ends[k], Vec3(0.0f)};
            road.priority = k < 2;
            roads.push_back(road);
        }
        lanes = game::BuildRoadLanes(nodes, roads);
    }

    // The lane into the crossing from end k (0 west, 1 east, 2 north, 3 south) and its turn that
    // ends heading `heading`.
    int Into(int k) const { return lanes.roadLanes[static_cast<size_t>(k)][0]; }
    int TurnTo(int k, const Vec3& heading) const
    {
        for (int turn : lanes.graph.lanes[static_cast<size_t>(Into(k))].next)
        {
            const Lane& t = lanes.graph.lanes[static_cast<size_t>(turn)];
            Vec3 d = t.points.back() - t.points[t.points.size() - 2];
            if (d.x * heading.x + d.z * heading.z > 0.9f * std::hypot(d.x, d.z)) return turn;
        }
        return -1;
    }
};

// A left turn off the priority road waits for the oncoming car; going straight on does not
// give way; every turn off the minor road does.
TEST(RoadNetwork, ALeftTurnOffThePriorityRoadWaitsForTheOncomingCar)
{
    PriorityCrossing x;
    const auto& lanes = x.lanes.graph.lanes;
    const Vec3 north(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f), west(-1.0f, 0.0f, 0.0f);
    const int left = x.TurnTo(0, north); // eastbound, turning north
    ASSERT_GE(left, 0);
    ASSERT_GE(x.TurnTo(0, east), 0);
    EXPECT_TRUE(lanes[static_cast<size_t>(left)].giveWay);
    EXPECT_FALSE(lanes[static_cast<size_t>(x.TurnTo(0, east))].giveWay);
    for (int turn : lanes[static_cast<size_t>(x.Into(3))].next)
        EXPECT_TRUE(lanes[static_cast<size_t>(turn)].giveWay);

    Rig rig(x.lanes.graph);
    const float line = rig.lane(x.Into(0)).length - rig.simulation.tuning.carHalfLength - 0.3f;
    TrafficAgent* turning = rig.AddCar(x.Into(0), line, 0.0f);
    turning->track().nextLane = left;
    TrafficAgent* oncoming = rig.AddCar(x.Into(1), rig.lane(x.Into(1)).length - 25.0f, 10.0f);
    oncoming->track().nextLane = x.TurnTo(1, west);
    float went = -1.0f, passed = -1.0f, now = 0.0f;
    rig.Run(10.0f,
            [&]
            {
                now += kDt;
                if (went < 0.0f && turning->track().lane != x.Into(0)) went = now;
                if (passed < 0.0f && !rig.lane(oncoming->track().lane).inJunction &&
                    oncoming->track().lane != x.Into(1))
                    passed = now;
            });
    ASSERT_GT(passed, 0.0f);
    EXPECT_GT(went, passed) << "the left turn went before the oncoming car had passed";
}

// A car off the minor road waits for the player's bike coming along the priority road as for a
// car with priority, and goes once the bike is through.
TEST(RoadNetwork, AGiveWayWaitsForTheBikeOnThePriorityRoad)
{
    PriorityCrossing x;
    Rig rig(x.lanes.graph);
    const Vec3 north(0.0f, 0.0f, 1.0f);
    const float line = rig.lane(x.Into(3)).length - rig.simulation.tuning.carHalfLength - 0.3f;
    TrafficAgent* car = rig.AddCar(x.Into(3), line, 0.0f);
    car->track().nextLane = x.TurnTo(3, north);
    // Eastbound at 12 m/s along the priority road, 30 m out: inside the accepted gap.
    const Vec3 end = rig.lane(x.Into(0)).points.back();
    const Vec3 start(-30.0f, end.y, end.z);
    auto bike = [start](float t) { return start + Vec3(12.0f * t, 0.0f, 0.0f); };
    float went = -1.0f, now = 0.0f;
    rig.Run(
        8.0f,
        [&]
        {
            now += kDt;
            if (went < 0.0f && car->track().lane != x.Into(3)) went = now;
        },
        bike);
    const float bikeThrough = 30.0f / 12.0f; // s until the bike is past the middle
    ASSERT_GT(went, 0.0f) << "the car never went";
    EXPECT_GT(went, bikeThrough) << "the car pulled out in front of the bike";
}

// Two left turns off the priority road facing each other both go: neither waits for the other.
TEST(RoadNetwork, FacingLeftTurnsDoNotWaitForEachOther)
{
    PriorityCrossing x;
    Rig rig(x.lanes.graph);
    const Vec3 north(0.0f, 0.0f, 1.0f), south(0.0f, 0.0f, -1.0f);
    TrafficAgent* a = rig.AddCar(x.Into(0), rig.lane(x.Into(0)).length - 2.5f, 0.0f);
    a->track().nextLane = x.TurnTo(0, north);
    TrafficAgent* b = rig.AddCar(x.Into(1), rig.lane(x.Into(1)).length - 2.5f, 0.0f);
    b->track().nextLane = x.TurnTo(1, south);
    rig.Run(10.0f);
    EXPECT_NE(a->track().lane, x.Into(0));
    EXPECT_NE(b->track().lane, x.Into(1));
}

} // namespace
