#pragma once

// A rider's way along the lane graph: the shortest chain of lanes (each followed in its driving
// direction, turning only where a lane leads into another) from a point on one lane to a point
// on another, flattened into one polyline with the lights met on the way.

#include "platform/math/Types.h"
#include "platform/traffic/LaneGraph.h"

#include <functional>
#include <vector>

namespace game
{

// A lane's stop line on the route and where it is: the light and approach that govern it, or
// (`light` −1) the turn that gives way there and the lane that reaches it.
struct RouteStop
{
    float along = 0.0f; // m from the route's start
    int light = -1;
    int group = 0;
    int giveWayTurn = -1;
    int approach = -1;
};

struct LaneRoute
{
    std::vector<eng::Vec3> points;
    std::vector<float> along; // cumulative length of `points`
    std::vector<RouteStop> stops;
    float length = 0.0f;
    float seconds = 0.0f; // predicted at the planning pace, waits included
    bool empty() const { return points.size() < 2; }
};

// Where a rider at `position` heading along `forward` joins the graph: the nearest lane point
// on a lane running within 60 degrees of that heading (any lane when none does).
struct LaneSpot
{
    int lane = -1;
    float along = 0.0f;
    float distance = 0.0f; // horizontal distance to the lane (m)
};
LaneSpot JoinLane(const eng::LaneGraph& graph, const eng::Vec3& position, const eng::Vec3& forward);
// The lane points nearest to `position`, whatever their direction: every lane within a metre of
// the nearest (both sides of a street for a point on its centre line), junction turns left out.
std::vector<LaneSpot> NearestLanes(const eng::LaneGraph& graph, const eng::Vec3& position);

// Seconds a rider reaching the stop line of `light` (approach `group`) `arrival` s from now
// waits there for green.
using LightWait = std::function<float(int light, int group, float arrival)>;

// The quickest route from `from` to `to` at a rider's pace (16 m/s on streets, 8 m/s through
// junctions) with the waits at lights that `wait` predicts (none without it); empty when `to`
// cannot be reached.
LaneRoute PlanLaneRoute(const eng::LaneGraph& graph, const LaneSpot& from, const LaneSpot& to,
                        const LightWait& wait = {});
// The quickest of the routes to any of `goals`; empty when none can be reached.
LaneRoute PlanLaneRoute(const eng::LaneGraph& graph, const LaneSpot& from, const std::vector<LaneSpot>& goals,
                        const LightWait& wait = {});

// Curvature (1/m) of the route around `distance`, from the heading change over `window` m.
float RouteCurvature(const LaneRoute& route, float distance, float window);

} // namespace game
