/*
 * Turns a position and a goal on the lane graph into a polyline to ride. Positions are first
 * snapped to lanes, then a search over arrival times picks the chain of lanes, and the chain is
 * flattened into points with running lengths and stop lines. RouteCurvature later reads that
 * polyline. Distances to lanes and route lengths are horizontal, and a lane index of -1 stands for
 * no lane found.
 */
#include "autopilot/LaneRoute.h"

#include "platform/math/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace game
{

using namespace eng;

namespace
{
constexpr float kJoinCosine = 0.5f;  // within 60 degrees of the rider's heading
constexpr float kStreetPace = 16.0f; // m/s
constexpr float kJunctionPace = 8.0f;

LaneSpot NearestOn(const LaneGraph& graph, const Vec3& position, const Vec3* heading)
{
    LaneSpot best;
    best.distance = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(graph.lanes.size()); ++i)
    {
        const Lane& lane = graph.lanes[static_cast<size_t>(i)];
        // A lane with fewer than two points has no direction to follow, so it can't be joined.
        if (lane.points.size() < 2) continue;
        const float along = NearestAlong(lane.points, lane.along, position);
        if (heading != nullptr)
        {
            const Vec3 direction = DirectionAlong(lane.points, lane.along, along);
            if (direction.x * heading->x + direction.z * heading->z < kJoinCosine) continue;
        }
        const float distance = Vector3::FlatMagnitude(PointAlong(lane.points, lane.along, along) - position);
        // Strictly nearer, so of two lanes equally far the one with the lower index stays.
        if (distance < best.distance) best = {i, along, distance};
    }
    return best;
}

// Appends the part of `lane` from `from` to `to` (m along it) to the route.
void AppendLanePart(LaneRoute& route, const Lane& lane, float from, float to)
{
    auto add = [&route](const Vec3& point)
    {
        // Consecutive lanes usually share their joint, so a point within 5 cm of the last one is
        // dropped; a repeated point would make a segment with next to no length or direction.
        if (!route.points.empty() && Vector3::FlatMagnitude(point - route.points.back()) < 0.05f) return;
        route.points.push_back(point);
    };
    add(PointAlong(lane.points, lane.along, from));
    for (size_t k = 0; k < lane.points.size(); ++k)
        if (lane.along[k] > from && lane.along[k] < to) add(lane.points[k]);
    add(PointAlong(lane.points, lane.along, to));
}

float RideSeconds(const Lane& lane, float metres)
{
    return metres / (lane.inJunction ? kJunctionPace : kStreetPace);
}

// Seconds from the start of `lane` reached at `arrival` until its end is left behind.
float LaneSeconds(const Lane& lane, float from, float arrival, const LightWait& wait)
{
    // The light is asked about the moment the line is reached, not the moment the lane is entered:
    // 80 m of street entered at 10 s takes 5 s, so the wait is looked up for 15 s.
    float seconds = RideSeconds(lane, lane.length - from);
    if (lane.light >= 0 && wait) seconds += wait(lane.light, lane.lightGroup, arrival + seconds);
    return seconds;
}

// Lanes from `from` to `to` by Dijkstra on arrival times (waiting never lets a later start
// arrive earlier, so the first arrival is the quickest); empty when unreachable.
std::vector<int> LaneChain(const LaneGraph& graph, const LaneSpot& from, const LaneSpot& to,
                           const LightWait& wait, float& seconds)
{
    // A goal ahead on the same lane needs no search. One behind the start falls through, as lanes
    // are ridden one way only and the rider has to come round again.
    if (from.lane == to.lane && to.along >= from.along)
    {
        seconds = RideSeconds(graph.lanes[static_cast<size_t>(from.lane)], to.along - from.along);
        return {from.lane};
    }
    const size_t count = graph.lanes.size();
    // Holds the earliest time each lane's start is reached. The start lane gets no zero entry,
    // which lets a loop lead back into it as the goal.
    std::vector<float> cost(count, std::numeric_limits<float>::max());
    std::vector<int> previous(count, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    auto relax = [&](int lane, float leave)
    {
        for (int next : graph.lanes[static_cast<size_t>(lane)].next)
        {
            if (next < 0 || static_cast<size_t>(next) >= count || leave >= cost[static_cast<size_t>(next)])
                continue;
            cost[static_cast<size_t>(next)] = leave;
            previous[static_cast<size_t>(next)] = lane;
            open.push({leave, next});
        }
    };
    relax(from.lane, LaneSeconds(graph.lanes[static_cast<size_t>(from.lane)], from.along, 0.0f, wait));
    while (!open.empty())
    {
        auto [reached, lane] = open.top();
        open.pop();
        // The queue can't lower an entry in place, so a lane reached again sooner is pushed twice;
        // the later, slower copy is skipped here.
        if (reached > cost[static_cast<size_t>(lane)]) continue;
        // Taken from the queue means no earlier arrival is left to find, so the search can end.
        if (lane == to.lane) break;
        relax(lane, reached + LaneSeconds(graph.lanes[static_cast<size_t>(lane)], 0.0f, reached, wait));
    }
    if (previous[static_cast<size_t>(to.lane)] < 0) return {};
    // The goal lane is ridden only as far as the goal, so its light adds no wait.
    seconds =
        cost[static_cast<size_t>(to.lane)] + RideSeconds(graph.lanes[static_cast<size_t>(to.lane)], to.along);
    std::vector<int> chain{to.lane};
    // The start lane may also be the goal (reached again round a loop): stop at its first visit.
    for (int lane = previous[static_cast<size_t>(to.lane)];; lane = previous[static_cast<size_t>(lane)])
    {
        chain.push_back(lane);
        // The size test bounds the walk back, and the check on the front below then rejects a
        // chain that never met the start lane.
        if (lane == from.lane || chain.size() > count + 1) break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain.front() == from.lane ? chain : std::vector<int>{};
}
} // namespace

LaneSpot JoinLane(const LaneGraph& graph, const Vec3& position, const Vec3& forward)
{
    const Vec3 heading = Vector3::Flat(forward);
    LaneSpot spot = NearestOn(graph, position, &heading);
    return spot.lane >= 0 ? spot : NearestOn(graph, position, nullptr);
}

std::vector<LaneSpot> NearestLanes(const LaneGraph& graph, const Vec3& position)
{
    std::vector<LaneSpot> spots;
    const LaneSpot nearest = NearestOn(graph, position, nullptr);
    if (nearest.lane < 0) return spots;
    for (int i = 0; i < static_cast<int>(graph.lanes.size()); ++i)
    {
        const Lane& lane = graph.lanes[static_cast<size_t>(i)];
        // Turns overlap inside a junction and would add goals nobody asked for, but one that is
        // itself the nearest lane is kept.
        if (lane.points.size() < 2 || (lane.inJunction && i != nearest.lane)) continue;
        const float along = NearestAlong(lane.points, lane.along, position);
        const float distance = Vector3::FlatMagnitude(PointAlong(lane.points, lane.along, along) - position);
        // With the nearest lane 2 m away, lanes up to 3 m away count as goals too.
        if (distance <= nearest.distance + 1.0f) spots.push_back({i, along, distance});
    }
    return spots;
}

LaneRoute PlanLaneRoute(const LaneGraph& graph, const LaneSpot& from, const std::vector<LaneSpot>& goals,
                        const LightWait& wait)
{
    LaneRoute best;
    for (const LaneSpot& goal : goals)
    {
        LaneRoute route = PlanLaneRoute(graph, from, goal, wait);
        // Compared by predicted seconds, not metres, so a longer way with fewer red lights can
        // win.
        if (!route.empty() && (best.empty() || route.seconds < best.seconds)) best = std::move(route);
    }
    return best;
}

LaneRoute PlanLaneRoute(const LaneGraph& graph, const LaneSpot& from, const LaneSpot& to,
                        const LightWait& wait)
{
    LaneRoute route;
    if (from.lane < 0 || to.lane < 0) return route;
    const std::vector<int> chain = LaneChain(graph, from, to, wait, route.seconds);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const Lane& lane = graph.lanes[static_cast<size_t>(chain[i])];
        // Only the first lane is entered part-way and only the last is left part-way; those
        // between are taken whole.
        const float start = i == 0 ? from.along : 0.0f;
        const float end = i + 1 == chain.size() ? to.along : lane.length;
        AppendLanePart(route, lane, start, end);
        // The lengths are brought up to date after each lane because its stop line is placed at
        // the route's length so far: joining a 100 m lane at 30 m puts its line at 70 m.
        route.along.resize(route.points.size(), 0.0f);
        for (size_t k = 1; k < route.points.size(); ++k)
            route.along[k] =
                route.along[k - 1] + Vector3::FlatMagnitude(route.points[k] - route.points[k - 1]);
        const float line = route.along.empty() ? 0.0f : route.along.back();
        // The last lane gets no stop, as the route ends on it at the goal. A light takes
        // precedence over a turn that gives way.
        if (lane.light >= 0 && i + 1 < chain.size())
            route.stops.push_back({line, lane.light, lane.lightGroup});
        else if (i + 1 < chain.size() && graph.lanes[static_cast<size_t>(chain[i + 1])].giveWay)
            route.stops.push_back(
                {.along = line, .light = -1, .group = 0, .giveWayTurn = chain[i + 1], .approach = chain[i]});
    }
    route.length = route.along.empty() ? 0.0f : route.along.back();
    return route;
}

float RouteCurvature(const LaneRoute& route, float distance, float window)
{
    if (route.empty()) return 0.0f;
    // Near the start the window slides forward instead of shrinking: distance 2 with window 10
    // measures from 0 to 10. At the route's end it is cut short.
    const float a = std::max(distance - window * 0.5f, 0.0f);
    const float b = std::min(a + window, route.length);
    // Under a metre the division would blow a small change of heading up into a sharp corner.
    if (b - a < 1.0f) return 0.0f;
    const Vec3 d1 = DirectionAlong(route.points, route.along, a);
    const Vec3 d2 = DirectionAlong(route.points, route.along, b);
    const float cross = d1.x * d2.z - d1.z * d2.x;
    const float dot = d1.x * d2.x + d1.z * d2.z;
    // atan2 gives the full angle, also past 90 degrees, and abs drops the side of the turn. A
    // right angle within 10 m gives 1.57 / 10 = 0.157, a radius of about 6.4 m.
    return std::abs(std::atan2(cross, dot)) / (b - a);
}

} // namespace game
