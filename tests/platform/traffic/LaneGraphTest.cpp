/*
 * Builds the default grid of streets and checks that its lanes, lights, sidewalks and crossings
 * fit together, then breaks it piece by piece. The order is to make the graph, call Finish(), then
 * read distances or call Validate(), which returns one text per fault and nothing for a sound
 * graph. Links between pieces are indices into the graph's vectors, so most faults here are
 * indices that point nowhere. The last test hands a broken graph to the network, which must turn
 * it down as a whole.
 */
#include "TrafficRig.h"

#include "platform/engine/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using eng::LaneGraph;

TEST(LaneGraph, GridJoinsEveryTurnToTheLaneItLeadsInto)
{
    LaneGraph g = eng::MakeGridLaneGraph({});
    g.Finish();
    ASSERT_TRUE(g.Validate().empty());
    int streets = 0;
    for (const eng::Lane& lane : g.lanes)
    {
        ASSERT_FALSE(lane.next.empty()) << "a lane with no way on";
        for (int next : lane.next)
        {
            const eng::Lane& after = g.lanes[size_t(next)];
            // A car passing from one lane to the next would jump if the end and the start were
            // further apart than this millimetre.
            EXPECT_LT(eng::Vector3::Distance(lane.points.back(), after.points.front()), 1e-3f);
            // Turn paths sit between street lanes: a car never waits inside a junction.
            EXPECT_NE(lane.inJunction, after.inJunction);
        }
        if (!lane.inJunction)
        {
            ++streets;
            // A street lane with two or more ways on must have a light. With a single way on, as
            // at a grid corner, -1 for no light is allowed too.
            EXPECT_GE(lane.light, lane.next.size() >= 2 ? 0 : -1);
        }
    }
    // 3 × 3 junctions: 12 streets, two lanes each; lights where three or four streets meet.
    EXPECT_EQ(streets, 24);
    // Nine junctions less the four corners, where only two streets meet.
    EXPECT_EQ(g.lights.size(), 5u);
    EXPECT_EQ(g.sidewalks.size(), 4u);
    EXPECT_EQ(g.crossings.size(), 4u);
}

TEST(LaneGraph, CrossingsMeetTheirSidewalksAndLanesAtOnePlace)
{
    LaneGraph g = eng::MakeGridLaneGraph({});
    g.Finish();
    for (const eng::Crossing& c : g.crossings)
    {
        const eng::Sidewalk& a = g.sidewalks[size_t(c.sidewalkA)];
        const eng::Sidewalk& b = g.sidewalks[size_t(c.sidewalkB)];
        eng::Vec3 pa = eng::PointAlong(a.points, a.along, c.alongA);
        eng::Vec3 pb = eng::PointAlong(b.points, b.along, c.alongB);
        EXPECT_NEAR(eng::Vector3::Distance(pa, pb), 11.0f, 1e-3f); // twice the sidewalk offset
        // The lanes and laneAlong vectors run in parallel: entry i of the second is the place on
        // lane i of the first.
        for (size_t i = 0; i < c.lanes.size(); ++i)
        {
            const eng::Lane& lane = g.lanes[size_t(c.lanes[i])];
            eng::Vec3 onLane = eng::PointAlong(lane.points, lane.along, c.laneAlong[i]);
            // The lane point lies on the segment between the two sidewalk points.
            float apart = eng::Vector3::Distance(pa, onLane) + eng::Vector3::Distance(onLane, pb);
            // A point off the straight line makes the detour longer: 1 m to the side at the middle
            // of 11 m gives about 11.18 m.
            EXPECT_NEAR(apart, eng::Vector3::Distance(pa, pb), 1e-3f);
        }
    }
}

TEST(LaneGraph, ACrossingsSurfaceStepsOffItsKerbsAndOverItsRefuge)
{
    eng::Crossing c;
    c.kerbs = true;
    // Each kerb is measured from its own end, so on this 11 m crossing they stand at 2 m and 9 m
    // from a.
    c.kerbA = c.kerbB = 2.0f;
    c.roadHeight = 0.0f;
    c.refugeFrom = 5.0f;
    c.refugeTo = 6.0f;
    c.refugeHeight = 0.15f;
    const eng::Vec3 a(0.0f, 0.13f, 0.0f), b(11.0f, 0.13f, 0.0f);
    // Each change of height is a ramp 0.3 m long on the road side of the edge. From the kerb at
    // 2.0 the surface falls from 0.13 to 0 at 2.3, so 2.15 is halfway at 0.065. The refuge rises
    // from 4.7 to 5.0 and falls from 6.0 to 6.3; the far kerb rises from 8.7 to 9.0.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.13f},   {2.0f, 0.13f}, {2.15f, 0.065f}, {2.3f, 0.0f}, {4.7f, 0.0f},
        {4.85f, 0.075f}, {5.5f, 0.15f}, {6.0f, 0.15f},   {6.3f, 0.0f}, {8.7f, 0.0f},
        {8.85f, 0.065f}, {9.0f, 0.13f}, {11.0f, 0.13f},
    };
    for (const auto& [fromA, height] : cases)
        EXPECT_NEAR(eng::CrossingHeight(c, a, b, fromA), height, 1e-4f) << fromA;
    // Without kerbs the surface runs straight from one end's height to the other's.
    eng::Crossing plain;
    // 2 m of 8 m is a quarter of the way, so a quarter of the 1 m rise.
    EXPECT_NEAR(eng::CrossingHeight(plain, eng::Vec3(0.0f), eng::Vec3(0.0f, 1.0f, 8.0f), 2.0f), 0.25f, 1e-4f);
}

TEST(LaneGraph, ValidateNamesEachBrokenPiece)
{
    struct Case
    {
        const char* name;
        std::function<void(LaneGraph&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"next lane out of range", [](LaneGraph& g) { g.lanes[0].next.push_back(9999); },
         "next lane 9999 does not exist"},
        {"light out of range", [](LaneGraph& g) { g.lanes[0].light = 77; }, "light 77 does not exist"},
        {"light group",
         [](LaneGraph& g)
         {
             // Light 0 exists, which leaves the group number as the fault to be found.
             g.lanes[0].light = 0;
             g.lanes[0].lightGroup = 6;
         },
         "light group 6"},
        {"one point", [](LaneGraph& g) { g.lanes[3].points.resize(1); }, "lane 3: fewer than 2 points"},
        {"not finite", [](LaneGraph& g) { g.lanes[2].points[0].x = std::nanf(""); },
         "lane 2: a point is not finite"},
        {"speed", [](LaneGraph& g) { g.lanes[1].speedLimit = 0.0f; }, "lane 1: speed limit"},
        {"priority lane",
         [](LaneGraph& g)
         {
             // Both vectors get one entry, so the lengths agree and the missing lane is what is
             // reported. The next case fills only one of them to get the other message.
             g.lanes[4].priority = {6000};
             g.lanes[4].priorityBeyond = {0.0f};
         },
         "lane 4: priority lane 6000 does not exist"},
        {"priority distances", [](LaneGraph& g) { g.lanes[5].priority = {0}; },
         "lane 5: priority lanes and their distances differ in number"},
        {"sidewalk", [](LaneGraph& g) { g.crossings[0].sidewalkB = -4; },
         "crossing 0: a sidewalk does not exist"},
        {"crossing lane", [](LaneGraph& g) { g.crossings[1].lanes[0] = 5000; },
         "crossing 1: lane 5000 does not exist"},
        {"kerbs past each other", [](LaneGraph& g) { g.crossings[2].kerbA = 10.0f; },
         "crossing 2: kerbs 10 and 2 m in do not fit its 11 m"},
        {"kerb behind its end", [](LaneGraph& g) { g.crossings[0].kerbB = -1.0f; }, "crossing 0: kerbs"},
        {"road height", [](LaneGraph& g) { g.crossings[1].roadHeight = std::nanf(""); },
         "crossing 1: the road's height is not finite"},
        {"refuge on a kerb",
         [](LaneGraph& g)
         {
             // The refuge starts only 1 m from the end, before the road begins.
             g.crossings[3].refugeFrom = 1.0f;
             g.crossings[3].refugeTo = 3.0f;
         },
         "crossing 3: its refuge lies outside the road"},
    };
    for (const Case& c : cases)
    {
        LaneGraph g = eng::MakeGridLaneGraph({});
        c.breakIt(g);
        // Finish() runs on the broken graph too, so it has to get through bad indices, a lane of
        // one point and NaN without crashing before Validate() can name them.
        g.Finish();
        std::vector<std::string> errors = g.Validate();
        bool found = false;
        // One broken piece may cause further errors, so it is enough that the expected text is
        // among them.
        for (const std::string& e : errors)
            found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
    }
}

TEST(LaneGraph, NetworkRefusesABrokenGraphWholeAndLogsWhy)
{
    traffictest::GridRig rig;
    LaneGraph broken = eng::MakeGridLaneGraph({});
    // Replaces all ways on from lane 0 with one that does not exist; the rest of the graph stays
    // sound.
    broken.lanes[0].next = {12345};
    uint64_t before = eng::Log::LastNumber();
    EXPECT_FALSE(rig.network->SetGraph(std::move(broken)));
    // The graph it had is kept.
    EXPECT_EQ(rig.graph().lanes.size(), eng::MakeGridLaneGraph({}).lanes.size());
    bool logged = false;
    for (const eng::LogLine& line : eng::Log::LinesAfter(before))
        logged = logged || line.text.find("next lane 12345") != std::string::npos;
    EXPECT_TRUE(logged);
}
