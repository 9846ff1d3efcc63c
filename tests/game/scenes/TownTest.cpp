#include "game/GameTestSupport.h"
#include "level/Game_Manager.h"
#include "level/LevelClock.h"
#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "profile/ProfileKeys.h"
#include "scenes/RoadNetwork.h"
#include "scenes/TownLayout.h"
#include "scenes/TownLevels.h"
#include "scenes/TownPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace eng;
using game::LevelRoute;
using game::TownPlan;

const TownPlan& Plan()
{
    static const TownPlan plan = game::MakeTownPlan();
    return plan;
}

const std::vector<LevelRoute>& Routes()
{
    static const std::vector<LevelRoute> routes = game::PlanLevelRoutes(Plan());
    return routes;
}

float Flat(const Vec3& a, const Vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The town is fixed by its seed: the same geometry every run and on every machine, and another
// seed gives another town.
TEST(Town, GeometryIsFixedByTheBuildersSeed)
{
    EXPECT_EQ(game::HashTownPlan(game::MakeTownPlan()), game::HashTownPlan(Plan()));
    EXPECT_EQ(game::HashTownPlan(Plan()), 5761911102503617203ull) << "the town's geometry changed";
    EXPECT_NE(game::HashTownPlan(game::MakeTownPlan(game::kTownSeed + 1)), game::HashTownPlan(Plan()));
    EXPECT_EQ(Plan().lanes.Validate(), std::vector<std::string>{});
}

// Every deck over the river stands at least half a metre above the water's trigger, and every
// road that crosses the river is a bridge.
TEST(Town, WaterTriggersSitBelowEveryBridgeDeck)
{
    ASSERT_FALSE(Plan().water.empty());
    ASSERT_FALSE(Plan().bridges.empty());
    for (const game::TownWater& water : Plan().water)
    {
        float top = water.centre.y + 0.5f * water.size.y;
        for (const game::TownBridge& bridge : Plan().bridges)
        {
            bool over = std::abs(bridge.centre.x - water.centre.x) < 0.5f * (bridge.size.x + water.size.x) &&
                        std::abs(bridge.centre.z - water.centre.z) < 0.5f * (bridge.size.z + water.size.z);
            ASSERT_TRUE(over) << "a bridge that crosses no water";
            EXPECT_LE(top, bridge.centre.y - 0.5f);
        }
    }
}

// Each level's end is reached on the road graph from its spawn, more than 30 m away, on a route
// the starter bike rides well inside the limit and a quick bike rides within the intended tier;
// the routes grow from level to level, and the route's lanes lead from the spawn to the end.
TEST(Town, EveryLevelRouteIsReachableAndFitsItsLimit)
{
    ASSERT_EQ(Routes().size(), 15u);
    const int intended[] = {350, 350, 350, 350, 350, 740, 740, 740, 740, 740, 740, 740, 740, 740, 740};
    float previous = 0.0f;
    for (const LevelRoute& route : Routes())
    {
        SCOPED_TRACE(route.level);
        game::LanePoint from = game::NearestLanePoint(Plan().lanes, route.spawn);
        game::LanePoint to = game::NearestLanePoint(Plan().lanes, route.parking);
        ASSERT_GE(from.lane, 0);
        float distance = game::RoadDistance(Plan().lanes, from.lane, from.along, to.lane, to.along);
        ASSERT_GT(distance, 0.0f) << "the end is not reachable from the spawn";
        EXPECT_NEAR(distance, route.routeLength, 1.0f);
        ASSERT_GE(route.lanes.size(), 2u);
        EXPECT_EQ(route.lanes.front(), from.lane);
        EXPECT_EQ(route.lanes.back(), to.lane);
        for (size_t k = 0; k + 1 < route.lanes.size(); ++k)
        {
            const std::vector<int>& next = Plan().lanes.lanes[static_cast<size_t>(route.lanes[k])].next;
            EXPECT_NE(std::find(next.begin(), next.end(), route.lanes[k + 1]), next.end())
                << "a broken route";
        }
        EXPECT_GT(Flat(route.spawn, route.parking), 30.0f);
        EXPECT_GT(route.routeLength, previous);
        previous = route.routeLength;
        EXPECT_LT(route.routeLength / game::kStarterPace,
                  game::LevelTimeLimit(route.level) - game::kArrivalToCompletion - 10.0f);
        EXPECT_EQ(route.intendedTier, intended[route.level - 1]);
        EXPECT_LE(route.routeLength / game::kFastPace, route.longestRide);
        // A ride just inside the longest one leaves just enough time for the tier.
        EXPECT_EQ(game::RewardForTimeLeft(game::LevelTimeLimit(route.level) - route.longestRide -
                                          game::kArrivalToCompletion + 0.01f),
                  route.intendedTier);
    }
}

// Later levels take the town's features: the last one rides the ring, an avenue, a roundabout,
// a bridge and past the dirt block, and from level 9 on every route takes the ring.
TEST(Town, LaterLevelsUseTheRingAvenuesRoundaboutsAndBridges)
{
    const uint8_t all = game::kFeatureRing | game::kFeatureAvenue | game::kFeatureRoundabout |
                        game::kFeatureBridge | game::kFeatureDirtBlock;
    EXPECT_EQ(Routes().back().features & all, all);
    for (const LevelRoute& route : Routes())
        if (route.level >= 9)
        {
            EXPECT_NE(route.features & game::kFeatureRing, 0) << route.level;
        }
    EXPECT_EQ(Routes().front().features & game::kFeatureRing, 0);
}

uint8_t Features(int lane)
{
    return Plan().laneFeatures[static_cast<size_t>(lane)];
}

// The ring is in the lane graph: a route leads from a grid street onto it, through a give-way
// junction where a joining road meets it, and back.
TEST(Town, TheRingIsJoinedToTheGridInTheLaneGraph)
{
    const eng::LaneGraph& g = Plan().lanes;
    int ring = -1;
    int street = -1;
    for (size_t i = 0; i < g.lanes.size(); ++i)
    {
        if (g.lanes[i].inJunction || g.lanes[i].length < 50.0f) continue;
        if (ring < 0 && (Features(static_cast<int>(i)) & game::kFeatureRing) != 0) ring = static_cast<int>(i);
        if (street < 0 && Features(static_cast<int>(i)) == 0 && g.lanes[i].light >= 0)
            street = static_cast<int>(i);
    }
    ASSERT_GE(ring, 0);
    ASSERT_GE(street, 0);
    for (auto [from, to] : {std::pair{street, ring}, std::pair{ring, street}})
    {
        std::vector<int> route = game::RouteLanes(g, from, 1.0f, to, 1.0f);
        ASSERT_FALSE(route.empty()) << from << " to " << to;
        // Onto the ring through a give-way approach that ends at the ring's edge.
        bool gaveWayAtTheRing = false;
        for (int lane : route)
        {
            const eng::Lane& l = g.lanes[static_cast<size_t>(lane)];
            float fromCentre = std::max(std::abs(l.points.back().x), std::abs(l.points.back().z));
            gaveWayAtTheRing |= l.giveWay && std::abs(fromCentre - 760.0f) < 10.0f;
        }
        if (from == street)
        {
            EXPECT_TRUE(gaveWayAtTheRing);
        }
    }
}

// Two roundabouts: every turn from an approach into one gives way; the ring's never do. Each
// avenue approach to a signal is two lanes on the same signal.
TEST(Town, RoundaboutEntriesGiveWayAndAvenuesHaveTwoLanesEachWay)
{
    const eng::LaneGraph& g = Plan().lanes;
    ASSERT_GE(Plan().roundabouts.size(), 2u);
    for (const Vec3& centre : Plan().roundabouts)
    {
        int entries = 0;
        for (size_t i = 0; i < g.lanes.size(); ++i)
        {
            const eng::Lane& lane = g.lanes[i];
            if (lane.inJunction || Flat(lane.points.back(), centre) > 25.0f) continue;
            bool arc = (Features(static_cast<int>(i)) & game::kFeatureRoundabout) != 0 &&
                       (Features(static_cast<int>(i)) & game::kFeatureAvenue) == 0;
            for (int turn : lane.next)
                EXPECT_EQ(g.lanes[static_cast<size_t>(turn)].giveWay, !arc) << i;
            EXPECT_LT(lane.light, 0);
            entries += arc ? 0 : 1;
        }
        EXPECT_GE(entries, 4);
    }
    int avenueApproaches = 0;
    for (size_t i = 0; i < g.lanes.size(); ++i)
    {
        const eng::Lane& lane = g.lanes[i];
        if (lane.inJunction || lane.light < 0 || (Features(static_cast<int>(i)) & game::kFeatureAvenue) == 0)
            continue;
        ++avenueApproaches;
        int partners = 0;
        for (const eng::Lane& other : g.lanes)
            partners += &other != &lane && !other.inJunction && other.light == lane.light &&
                        other.lightGroup == lane.lightGroup;
        EXPECT_EQ(partners, 1) << i;
    }
    EXPECT_GT(avenueApproaches, 0);
}

// The tiers' longest rides at the limits' edges.
TEST(Town, LongestRideForATierIsTheLimitLessItsThresholdAndTheArrival)
{
    struct Case
    {
        int level;
        int tier;
        float seconds;
    };
    const Case cases[] = {{1, 350, 88.3f},  {2, 620, 18.3f},   {4, 740, 17.3f}, {10, 740, 197.3f},
                          {11, 950, 28.3f}, {15, 950, 128.3f}, {1, 620, -1.7f}};
    for (const Case& c : cases)
        EXPECT_NEAR(game::LongestRideForTier(c.level, c.tier), c.seconds, 1e-3f) << c.level << " " << c.tier;
    EXPECT_EQ(game::BestTierFor(10, 197.0f), 740);
    EXPECT_EQ(game::BestTierFor(10, 198.0f), 620);
    EXPECT_EQ(game::BestTierFor(1, 95.0f), 0);
}

bool Overlaps(const game::TownPiece& piece, const Vec3& low, const Vec3& high)
{
    // Rotated pieces are held to the box round them, which only makes the check stricter.
    float reach = piece.rotation.y != 0.0f || piece.rotation.x != 0.0f
                      ? 0.5f * std::sqrt(piece.size.x * piece.size.x + piece.size.z * piece.size.z)
                      : 0.0f;
    Vec3 half = 0.5f * piece.size + Vec3(reach, 0.0f, reach);
    return low.x < piece.centre.x + half.x && high.x > piece.centre.x - half.x &&
           low.y < piece.centre.y + half.y && high.y > piece.centre.y - half.y &&
           low.z < piece.centre.z + half.z && high.z > piece.centre.z - half.z;
}

// Whether `point` lies inside the box of a solid piece tagged `tag` (any solid for "*"), its
// rotation included.
bool InsideSolid(const Vec3& point, const std::string& tag)
{
    for (const game::TownPiece& piece : Plan().pieces)
    {
        if (!piece.solid || (tag != "*" && piece.tag != tag)) continue;
        Vec3 local = Quaternion::Inverse(piece.rotation) * (point - piece.centre);
        if (std::abs(local.x) <= 0.5f * piece.size.x && std::abs(local.y) <= 0.5f * piece.size.y &&
            std::abs(local.z) <= 0.5f * piece.size.z)
            return true;
    }
    return false;
}

// A roundabout's island is solid out to the kerb it is drawn with, on the diagonals too, and
// nothing of it reaches the circulating lane.
TEST(Town, TheRoundaboutIslandsColliderFollowsItsKerb)
{
    ASSERT_FALSE(Plan().roundabouts.empty());
    for (const Vec3& centre : Plan().roundabouts)
        for (float degrees : {0.0f, 18.0f, 45.0f, 100.0f, 225.0f, 315.0f})
        {
            SCOPED_TRACE(degrees);
            float radians = degrees * 3.14159265f / 180.0f;
            Vec3 out(std::sin(radians), 0.0f, std::cos(radians));
            Vec3 at(centre.x, 0.1f, centre.z);
            EXPECT_TRUE(InsideSolid(at + out * 6.5f, "grass")) << "just inside the island's edge";
            EXPECT_FALSE(InsideSolid(at + out * 7.1f, "grass")) << "just outside it";
            EXPECT_FALSE(InsideSolid(at + out * game::town::kRoundaboutLane, "grass")) << "the lane";
        }
}

// Walkers are held at the height they are placed at, so every walk lies at the pavements' top;
// each bridge carries a walk on each of its walkways from bank to bank, standing on the walkway
// and clear of its railing, and on the grid crossings join those walks to the blocks on both banks.
TEST(Town, WalkersCrossEveryBridgeOnItsWalkwaysAtTheirHeight)
{
    const eng::LaneGraph& graph = Plan().lanes;
    for (const eng::Sidewalk& walk : graph.sidewalks)
        for (const Vec3& p : walk.points)
            ASSERT_NEAR(p.y, game::town::kPavementTop, 0.005f) << p.x << "," << p.z;
    const game::TownWater& river = Plan().water.front();
    const float south = river.centre.z - 0.5f * river.size.z, north = river.centre.z + 0.5f * river.size.z;
    auto onBank = [&](int sidewalk, bool northBank)
    {
        for (const Vec3& p : graph.sidewalks[static_cast<size_t>(sidewalk)].points)
            if (northBank ? p.z < north : p.z > south) return false;
        return true;
    };
    ASSERT_FALSE(Plan().bridges.empty());
    for (const game::TownBridge& bridge : Plan().bridges)
    {
        SCOPED_TRACE(bridge.centre.x);
        bool reaches[2] = {false, false};
        for (float side : {-1.0f, 1.0f})
        {
            // The walk whose points all lie on this side's walkway (the deck's outer 3 m).
            const float outer = bridge.centre.x + side * 0.5f * bridge.size.x;
            int found = -1;
            for (size_t w = 0; w < graph.sidewalks.size() && found < 0; ++w)
            {
                const auto& points = graph.sidewalks[w].points;
                bool onWalkway =
                    std::all_of(points.begin(), points.end(),
                                [&](const Vec3& p)
                                { return side * (outer - p.x) >= 0.0f && side * (outer - p.x) <= 3.0f; });
                auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                                    [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
                if (onWalkway && lo->z < south && hi->z > north) found = static_cast<int>(w);
            }
            ASSERT_GE(found, 0) << "no walk over the side " << side;
            for (const Vec3& p : graph.sidewalks[static_cast<size_t>(found)].points)
            {
                EXPECT_TRUE(InsideSolid(p - Vec3(0.0f, 0.02f, 0.0f), "street")) << "nothing under " << p.z;
                EXPECT_FALSE(InsideSolid(p + Vec3(0.0f, 0.05f, 0.0f), "*")) << "in a solid at " << p.z;
            }
            for (const eng::Crossing& c : graph.crossings)
            {
                if (c.sidewalkA != found && c.sidewalkB != found) continue;
                EXPECT_FALSE(c.lanes.empty()) << "a crossing over no road";
                int other = c.sidewalkA == found ? c.sidewalkB : c.sidewalkA;
                reaches[0] = reaches[0] || onBank(other, false);
                reaches[1] = reaches[1] || onBank(other, true);
            }
        }
        if (std::abs(bridge.centre.x) < game::town::kRing - 1.0f)
        {
            EXPECT_TRUE(reaches[0]) << "no crossing to the south bank's blocks";
            EXPECT_TRUE(reaches[1]) << "no crossing to the north bank's blocks";
        }
    }
}

// A walker on a crossing steps off the kerb onto the road and up the far kerb: at every point of
// every crossing its feet stand on something and in nothing solid.
TEST(Town, EveryCrossingWalksOnTheStreetsSurfaceBetweenItsKerbs)
{
    const eng::LaneGraph& graph = Plan().lanes;
    ASSERT_FALSE(graph.crossings.empty());
    for (size_t i = 0; i < graph.crossings.size(); ++i)
    {
        const eng::Crossing& c = graph.crossings[i];
        const Vec3 a = eng::CrossingEndA(graph, c), b = eng::CrossingEndB(graph, c);
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        ASSERT_TRUE(c.kerbs) << i;
        EXPECT_NEAR(c.kerbA, 1.0f, 0.01f) << i; // the walks keep a metre from the kerb
        EXPECT_NEAR(c.kerbB, 1.0f, 0.01f) << i;
        for (float fromA = 0.0f; fromA <= length; fromA += 0.25f)
        {
            Vec3 feet = a + (b - a) * (fromA / length);
            feet.y = eng::CrossingHeight(c, a, b, fromA);
            // On the short slope off a kerb the feet are over the road, which lies lower.
            Vec3 ground = feet;
            ground.y = std::min({feet.y, eng::CrossingHeight(c, a, b, fromA - 0.3f),
                                 eng::CrossingHeight(c, a, b, fromA + 0.3f)});
            EXPECT_TRUE(InsideSolid(ground - Vec3(0.0f, 0.03f, 0.0f), "*"))
                << "crossing " << i << ": nothing under " << feet.x << "," << feet.y << "," << feet.z;
            EXPECT_FALSE(InsideSolid(feet + Vec3(0.0f, 0.03f, 0.0f), "*"))
                << "crossing " << i << ": in a solid at " << feet.x << "," << feet.y << "," << feet.z;
        }
    }
}

// A bike standing on a spawn point touches no solid and no water.
TEST(Town, NoSpawnPointIsInsideAColliderOrWater)
{
    for (const LevelRoute& route : Routes())
    {
        SCOPED_TRACE(route.level);
        Vec3 low = route.spawn + Vec3(-1.2f, 0.05f, -1.2f);
        Vec3 high = route.spawn + Vec3(1.2f, 1.8f, 1.2f);
        for (const game::TownPiece& piece : Plan().pieces)
            if (piece.solid)
            {
                EXPECT_FALSE(Overlaps(piece, low, high))
                    << piece.tag << " at " << piece.centre.x << "," << piece.centre.z;
            }
        for (const game::TownWater& water : Plan().water)
            EXPECT_FALSE(std::abs(route.spawn.x - water.centre.x) < 0.5f * water.size.x &&
                         std::abs(route.spawn.z - water.centre.z) < 0.5f * water.size.z);
    }
}

// In the level scene every spawn point stands at the bike's rest height over a street, and every
// end trigger covers a bay of at least 4 x 4 x 3 m.
TEST(Town, LevelSceneSpawnsStandOnTheStreetAndEndsCoverABay)
{
    gametest::Game g;
    g.Open("Game Play");
    for (int level = 1; level <= 15; ++level)
    {
        SCOPED_TRACE(level);
        GameObject* spawn = g.Object("/Spawn Points/SpawnPoint" + std::to_string(level));
        ASSERT_NE(spawn, nullptr);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(spawn->transform()->position(), Vec3(0.0f, -1.0f, 0.0f), hit, 5.0f,
                                     layers::Mask(layers::Ground)));
        EXPECT_EQ(hit.collider->gameObject()->tag(), "street");
        EXPECT_NEAR(hit.distance, 0.5f, 0.01f);
        GameObject* end = g.Object("/Parking Points/ParkingPoint" + std::to_string(level) + "/EndPoint");
        ASSERT_NE(end, nullptr);
        Vec3 size = end->transform()->lossyScale();
        EXPECT_GE(std::min(size.x, size.z), 4.0f);
        EXPECT_GE(size.y, 3.0f);
    }
}

// Riding out of the town in any direction meets a barrier at its edge, the ring road included.
TEST(Town, EveryWayOutMeetsABarrier)
{
    gametest::Game g;
    g.Open("Game Play");
    const float edge = Plan().halfExtent;
    const Vec3 directions[] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                               Vec3(0.0f, 0.0f, -1.0f)};
    for (const Vec3& out : directions)
        for (float across : {-700.0f, -65.0f, 0.0f, 400.0f})
        {
            Vec3 side(out.z, 0.0f, out.x);
            Vec3 from = out * (edge - 120.0f) + side * across + Vec3(0.0f, 1.0f, 0.0f);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(from, out, hit, 200.0f, layers::Mask(layers::Obstacle)))
                << from.x << "," << from.z;
            EXPECT_LE(std::abs(hit.point.x * out.x + hit.point.z * out.z), edge);
        }
}

} // namespace
