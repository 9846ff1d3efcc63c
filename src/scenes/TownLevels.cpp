#include "scenes/TownLevels.h"

#include "level/LevelClock.h"
#include "platform/engine/Log.h"
#include "scenes/TownRandom.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <queue>

namespace game
{

using namespace eng;

namespace
{
constexpr float kLaneMargin = 12.0f;        // m kept clear of a lane's ends (stop lines, junctions)
constexpr float kMinimumSeparation = 30.0f; // m straight from spawn to end, at least
constexpr float kRoadTop = 0.02f;
constexpr float kLengthTolerance = 25.0f; // m a route may miss its planned length by
constexpr int kSpawnAttempts = 400;

struct Tier
{
    int reward;
    float threshold; // s left on the clock that the tier needs
};
constexpr Tier kTiers[] = {{950, 350.0f}, {740, 151.0f}, {620, 100.0f}, {350, 10.0f}};

// Each level's planned route: its length on the lanes and the parts of the town it must take.
// Lengths grow level by level; later levels add the bridges, avenues, roundabouts and the ring.
struct LevelPlan
{
    float length;
    uint8_t features;
    bool straight = false; // the first level: straight on from the start, no turn to find
    // The best tier a quick bike that stops at red lights earns, where the lights on the route
    // keep it under the clean line's (measured with the autopilot on the fast bike); 0: none do.
    int lightsTier = 0;
};
constexpr LevelPlan kLevelPlans[] = {
    {450.0f, 0, true},
    {600.0f, 0},
    {700.0f, 0, false, 350},
    {800.0f, kFeatureBridge, false, 350},
    {900.0f, kFeatureAvenue, false, 350},
    {1000.0f, kFeatureBridge | kFeatureAvenue},
    {1150.0f, kFeatureRoundabout},
    {1300.0f, kFeatureAvenue | kFeatureRoundabout},
    {1450.0f, kFeatureRing},
    {1600.0f, kFeatureRing | kFeatureBridge},
    {1750.0f, kFeatureRing | kFeatureAvenue},
    {1900.0f, kFeatureRing | kFeatureRoundabout},
    {2050.0f, kFeatureRing | kFeatureRoundabout | kFeatureDirtBlock},
    {2200.0f, kFeatureRing | kFeatureAvenue | kFeatureRoundabout, false, 740},
    {2400.0f, kFeatureRing | kFeatureAvenue | kFeatureRoundabout | kFeatureBridge | kFeatureDirtBlock, false,
     740},
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The shortest way from the end of `fromLane` to the start of every lane: its length, the lane
// left to reach it, and the features of the lanes taken (`fromLane`'s and the lane's own included).
struct Reach
{
    std::vector<float> start;
    std::vector<int> previous;
    std::vector<uint8_t> features;
};

Reach ReachFrom(const LaneGraph& graph, int fromLane, float toEndOfFrom,
                const std::vector<uint8_t>& laneFeatures)
{
    const size_t count = graph.lanes.size();
    auto featureOf = [&](int lane)
    { return static_cast<size_t>(lane) < laneFeatures.size() ? laneFeatures[static_cast<size_t>(lane)] : 0; };
    Reach reach{std::vector<float>(count, kInfinity), std::vector<int>(count, -1),
                std::vector<uint8_t>(count, 0)};
    using Entry = std::pair<float, int>; // distance to the end of a lane, the lane
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<float> end(count, kInfinity);
    std::vector<uint8_t> endFeatures(count, 0);
    end[static_cast<size_t>(fromLane)] = toEndOfFrom;
    endFeatures[static_cast<size_t>(fromLane)] = featureOf(fromLane);
    open.push({toEndOfFrom, fromLane});
    while (!open.empty())
    {
        auto [distance, lane] = open.top();
        open.pop();
        if (distance > end[static_cast<size_t>(lane)]) continue;
        for (int next : graph.lanes[static_cast<size_t>(lane)].next)
        {
            auto n = static_cast<size_t>(next);
            uint8_t features = endFeatures[static_cast<size_t>(lane)] | featureOf(next);
            if (distance < reach.start[n])
            {
                reach.start[n] = distance;
                reach.previous[n] = lane;
                reach.features[n] = features;
            }
            float atEnd = distance + graph.lanes[n].length;
            if (atEnd < end[n])
            {
                end[n] = atEnd;
                endFeatures[n] = features;
                open.push({atEnd, next});
            }
        }
    }
    return reach;
}

bool OverWater(const TownPlan& plan, const Vec3& p, float margin)
{
    for (const TownWater& water : plan.water)
        if (std::abs(p.x - water.centre.x) < 0.5f * water.size.x + margin &&
            std::abs(p.z - water.centre.z) < 0.5f * water.size.z + margin)
            return true;
    return false;
}

// Lanes a level may start or end on: lanes between junctions long enough to keep clear of both
// ends, off the roundabouts and clear of the river.
std::vector<int> LevelLanes(const TownPlan& plan)
{
    std::vector<int> lanes;
    for (size_t i = 0; i < plan.lanes.lanes.size(); ++i)
    {
        const Lane& lane = plan.lanes.lanes[i];
        if (lane.inJunction || lane.length < 3.0f * kLaneMargin) continue;
        if (i < plan.laneFeatures.size() && (plan.laneFeatures[i] & kFeatureRoundabout) != 0) continue;
        bool wet = false;
        for (const Vec3& p : lane.points)
            wet = wet || OverWater(plan, p, 10.0f);
        if (!wet) lanes.push_back(static_cast<int>(i));
    }
    return lanes;
}

// Whether the shortest way to `lane` runs straight on: every lane it takes a straight line
// pointing the same way as the first.
bool StraightOn(const LaneGraph& graph, const Reach& reach, int fromLane, int lane)
{
    const Lane& first = graph.lanes[static_cast<size_t>(fromLane)];
    const Vec3 heading = DirectionAlong(first.points, first.along, 0.0f);
    for (int at = lane; at >= 0; at = at == fromLane ? -1 : reach.previous[static_cast<size_t>(at)])
    {
        const Lane& l = graph.lanes[static_cast<size_t>(at)];
        if (l.points.size() != 2) return false;
        Vec3 d = DirectionAlong(l.points, l.along, 0.0f);
        if (d.x * heading.x + d.z * heading.z < 0.999f) return false;
    }
    return true;
}

// The end point whose road distance from the spawn is nearest `wanted` on a way that takes
// every feature in `features`.
bool PlaceEnd(const TownPlan& plan, const std::vector<int>& lanes, const LanePoint& from,
              const LevelPlan& wanted, LevelRoute& route, int& endLane, float& endAlong)
{
    const LaneGraph& graph = plan.lanes;
    const Lane& first = graph.lanes[static_cast<size_t>(from.lane)];
    Reach reach = ReachFrom(graph, from.lane, first.length - from.along, plan.laneFeatures);
    float bestError = kLengthTolerance;
    bool found = false;
    for (int candidate : lanes)
    {
        const Lane& lane = graph.lanes[static_cast<size_t>(candidate)];
        float toStart = reach.start[static_cast<size_t>(candidate)];
        if (toStart == kInfinity || candidate == from.lane) continue;
        uint8_t features = reach.features[static_cast<size_t>(candidate)];
        if ((features & wanted.features) != wanted.features) continue;
        if ((wanted.features & kFeatureRing) == 0 && (features & kFeatureRing) != 0) continue;
        if (wanted.straight && !StraightOn(graph, reach, from.lane, candidate)) continue;
        float along = std::clamp(wanted.length - toStart, kLaneMargin, lane.length - kLaneMargin);
        Vec3 at = PointAlong(lane.points, lane.along, along);
        Vec3 apart = at - from.position;
        if (std::sqrt(apart.x * apart.x + apart.z * apart.z) <= kMinimumSeparation) continue;
        float error = std::abs(toStart + along - wanted.length);
        if (error >= bestError) continue;
        bestError = error;
        found = true;
        endLane = candidate;
        endAlong = along;
        route.parkingForward = DirectionAlong(lane.points, lane.along, along);
        route.parking = at;
        route.parking.y = kRoadTop;
        route.routeLength = toStart + along;
        route.features = reach.features[static_cast<size_t>(candidate)];
    }
    return found;
}
} // namespace

float LongestRideForTier(int level, int tier)
{
    for (const Tier& t : kTiers)
        if (t.reward == tier) return LevelTimeLimit(level) - t.threshold - kArrivalToCompletion;
    return -1.0f;
}

int BestTierFor(int level, float seconds)
{
    for (const Tier& t : kTiers)
        if (seconds <= LongestRideForTier(level, t.reward)) return t.reward;
    return 0;
}

float RoadDistance(const LaneGraph& graph, int fromLane, float fromAlong, int toLane, float toAlong)
{
    if (fromLane < 0 || toLane < 0 || fromLane >= static_cast<int>(graph.lanes.size()) ||
        toLane >= static_cast<int>(graph.lanes.size()))
        return -1.0f;
    if (fromLane == toLane && toAlong >= fromAlong) return toAlong - fromAlong;
    const Lane& first = graph.lanes[static_cast<size_t>(fromLane)];
    float reach = ReachFrom(graph, fromLane, first.length - fromAlong, {}).start[static_cast<size_t>(toLane)];
    return reach == kInfinity ? -1.0f : reach + toAlong;
}

std::vector<int> RouteLanes(const LaneGraph& graph, int fromLane, float fromAlong, int toLane, float toAlong)
{
    const int count = static_cast<int>(graph.lanes.size());
    if (fromLane < 0 || toLane < 0 || fromLane >= count || toLane >= count) return {};
    if (fromLane == toLane && toAlong >= fromAlong) return {fromLane};
    const Lane& first = graph.lanes[static_cast<size_t>(fromLane)];
    Reach reach = ReachFrom(graph, fromLane, first.length - fromAlong, {});
    if (reach.start[static_cast<size_t>(toLane)] == kInfinity) return {};
    std::vector<int> lanes{toLane};
    for (int lane = toLane; static_cast<int>(lanes.size()) <= count;)
    {
        lane = reach.previous[static_cast<size_t>(lane)];
        lanes.push_back(lane);
        if (lane == fromLane) break;
    }
    std::reverse(lanes.begin(), lanes.end());
    return lanes;
}

LanePoint NearestLanePoint(const LaneGraph& graph, const Vec3& point)
{
    LanePoint best;
    float bestDistance = kInfinity;
    for (size_t i = 0; i < graph.lanes.size(); ++i)
    {
        const Lane& lane = graph.lanes[i];
        if (lane.points.size() < 2) continue;
        float along = NearestAlong(lane.points, lane.along, point);
        Vec3 at = PointAlong(lane.points, lane.along, along);
        Vec3 d = at - point;
        float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = LanePoint{static_cast<int>(i), along, at};
        }
    }
    return best;
}

std::vector<LevelRoute> PlanLevelRoutes(const TownPlan& plan)
{
    const std::vector<int> lanes = LevelLanes(plan);
    std::vector<LevelRoute> routes;
    if (lanes.empty()) return routes;
    std::vector<int> ringLanes;
    for (int lane : lanes)
        if ((plan.laneFeatures[static_cast<size_t>(lane)] & kFeatureRing) != 0) ringLanes.push_back(lane);
    TownRandom random(kTownSeed ^ 0x6c6576656c73ull);
    int level = 0;
    for (const LevelPlan& wanted : kLevelPlans)
    {
        LevelRoute route;
        route.level = ++level;
        // A start a third of the way along a lane, on its centre line, facing its way; a way
        // onto the ring starts on it (the grid is always the shorter way between its streets).
        const std::vector<int>& starts =
            (wanted.features & kFeatureRing) != 0 && !ringLanes.empty() ? ringLanes : lanes;
        for (int attempt = 0; attempt < kSpawnAttempts; ++attempt)
        {
            int lane = starts[static_cast<size_t>(random.Below(static_cast<int>(starts.size())))];
            const Lane& l = plan.lanes.lanes[static_cast<size_t>(lane)];
            float along = std::min(l.length / 3.0f, 60.0f);
            LanePoint from{lane, along, PointAlong(l.points, l.along, along)};
            int endLane = -1;
            float endAlong = 0.0f;
            if (!PlaceEnd(plan, lanes, from, wanted, route, endLane, endAlong)) continue;
            route.spawn = from.position;
            route.spawn.y = kRoadTop;
            route.spawnForward = DirectionAlong(l.points, l.along, from.along);
            route.lanes = RouteLanes(plan.lanes, lane, along, endLane, endAlong);
            break;
        }
        if (route.lanes.empty())
            Log::Error(fmt::format("Town: no route of about {:.0f} m found for level {}; its start and end "
                                   "stay at the town's middle",
                                   wanted.length, route.level));
        route.intendedTier = BestTierFor(route.level, route.routeLength / kFastPace);
        if (wanted.lightsTier > 0) route.intendedTier = std::min(route.intendedTier, wanted.lightsTier);
        route.longestRide = LongestRideForTier(route.level, route.intendedTier);
        routes.push_back(route);
    }
    return routes;
}

} // namespace game
