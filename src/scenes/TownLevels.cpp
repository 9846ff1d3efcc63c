#include "scenes/TownLevels.h"

#include "level/LevelClock.h"
#include "scenes/TownRandom.h"

#include <cmath>
#include <limits>
#include <queue>

namespace game
{

using namespace eng;

namespace
{
constexpr int kLevels = 15;
constexpr float kFirstRoute = 450.0f;       // m, level 1
constexpr float kRouteStep = 100.0f;        // m longer each level
constexpr float kLaneMargin = 12.0f;        // m kept clear of a lane's ends (stop lines, junctions)
constexpr float kMinimumSeparation = 30.0f; // m straight from spawn to end, at least
constexpr float kRoadTop = 0.02f;

struct Tier
{
    int reward;
    float threshold; // s left on the clock that the tier needs
};
constexpr Tier kTiers[] = {{950, 350.0f}, {740, 151.0f}, {620, 100.0f}, {350, 10.0f}};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The shortest distance to the start of every lane when leaving lane `fromLane` at its end.
std::vector<float> DistancesToLaneStarts(const LaneGraph& graph, int fromLane, float toEndOfFrom)
{
    std::vector<float> start(graph.lanes.size(), kInfinity);
    using Entry = std::pair<float, int>; // distance to the end of a lane, the lane
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<float> end(graph.lanes.size(), kInfinity);
    end[static_cast<size_t>(fromLane)] = toEndOfFrom;
    open.push({toEndOfFrom, fromLane});
    while (!open.empty())
    {
        auto [distance, lane] = open.top();
        open.pop();
        if (distance > end[static_cast<size_t>(lane)]) continue;
        for (int next : graph.lanes[static_cast<size_t>(lane)].next)
        {
            auto n = static_cast<size_t>(next);
            if (distance < start[n]) start[n] = distance;
            float atEnd = distance + graph.lanes[n].length;
            if (atEnd < end[n])
            {
                end[n] = atEnd;
                open.push({atEnd, next});
            }
        }
    }
    return start;
}

bool OverWater(const TownPlan& plan, const Vec3& p, float margin)
{
    for (const TownWater& water : plan.water)
        if (std::abs(p.x - water.centre.x) < 0.5f * water.size.x + margin &&
            std::abs(p.z - water.centre.z) < 0.5f * water.size.z + margin)
            return true;
    return false;
}

// Lanes a level may start or end on: street lanes between junctions, clear of the river.
std::vector<int> LevelLanes(const TownPlan& plan)
{
    std::vector<int> lanes;
    for (size_t i = 0; i < plan.lanes.lanes.size(); ++i)
    {
        const Lane& lane = plan.lanes.lanes[i];
        if (lane.inJunction || lane.light < 0 || lane.length < 3.0f * kLaneMargin) continue;
        if (OverWater(plan, lane.points.front(), 10.0f) || OverWater(plan, lane.points.back(), 10.0f))
            continue;
        lanes.push_back(static_cast<int>(i));
    }
    return lanes;
}

Vec3 LeftOf(const Vec3& forward)
{
    return Vec3(-forward.z, 0.0f, forward.x);
}

// The end point whose road distance from the spawn is nearest `wanted`.
bool PlaceEnd(const TownPlan& plan, const std::vector<int>& lanes, const LanePoint& from, float wanted,
              LevelRoute& route)
{
    const LaneGraph& graph = plan.lanes;
    const Lane& first = graph.lanes[static_cast<size_t>(from.lane)];
    std::vector<float> start = DistancesToLaneStarts(graph, from.lane, first.length - from.along);
    float bestError = kInfinity;
    for (int candidate : lanes)
    {
        const Lane& lane = graph.lanes[static_cast<size_t>(candidate)];
        float reach = start[static_cast<size_t>(candidate)];
        if (reach == kInfinity) continue;
        float along = std::clamp(wanted - reach, kLaneMargin, lane.length - kLaneMargin);
        Vec3 at = PointAlong(lane.points, lane.along, along);
        Vec3 apart = at - from.position;
        if (std::sqrt(apart.x * apart.x + apart.z * apart.z) <= kMinimumSeparation) continue;
        float error = std::abs(reach + along - wanted);
        if (error >= bestError) continue;
        bestError = error;
        route.parkingForward = DirectionAlong(lane.points, lane.along, along);
        route.parking = at + LeftOf(route.parkingForward) * plan.grid.laneOffset;
        route.parking.y = kRoadTop;
        route.routeLength = reach + along;
    }
    return bestError < kInfinity;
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
    float reach =
        DistancesToLaneStarts(graph, fromLane, first.length - fromAlong)[static_cast<size_t>(toLane)];
    return reach == kInfinity ? -1.0f : reach + toAlong;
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
    TownRandom random(kTownSeed ^ 0x6c6576656c73ull);
    for (int level = 1; level <= kLevels; ++level)
    {
        const float wanted = kFirstRoute + kRouteStep * static_cast<float>(level - 1);
        LevelRoute route;
        route.level = level;
        // A start a third of the way along a lane, on its centre line, facing its way.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            int lane = lanes[static_cast<size_t>(random.Below(static_cast<int>(lanes.size())))];
            const Lane& l = plan.lanes.lanes[static_cast<size_t>(lane)];
            LanePoint from{lane, l.length / 3.0f, PointAlong(l.points, l.along, l.length / 3.0f)};
            if (!PlaceEnd(plan, lanes, from, wanted, route) || std::abs(route.routeLength - wanted) > 20.0f)
                continue;
            route.spawn = from.position;
            route.spawn.y = kRoadTop;
            route.spawnForward = DirectionAlong(l.points, l.along, from.along);
            break;
        }
        route.intendedTier = BestTierFor(level, route.routeLength / kFastPace);
        route.longestRide = LongestRideForTier(level, route.intendedTier);
        routes.push_back(route);
    }
    return routes;
}

} // namespace game
