#pragma once

// Where each of the fifteen levels starts and ends in the town, chosen on the lane graph so that
// the routes grow level by level and fit each level's time limit.

#include "platform/math/Types.h"
#include "platform/traffic/LaneGraph.h"
#include "scenes/TownPlan.h"

#include <vector>

namespace game
{

// Paces that size the routes: the starter bike riding the town at a steady pace, and a quick
// bike on a clean line (m/s). Both are estimates until the routes are timed on the bikes.
inline constexpr float kStarterPace = 15.0f;
inline constexpr float kFastPace = 25.0f;
// The time between reaching the end point and the completion that stops the timer (s).
inline constexpr float kArrivalToCompletion = 1.7f;

struct LevelRoute
{
    int level = 0;
    eng::Vec3 spawn{0.0f}; // on the lane, on the road surface
    eng::Vec3 spawnForward{0.0f, 0.0f, 1.0f};
    eng::Vec3 parking{0.0f}; // on the end lane, on the road surface
    eng::Vec3 parkingForward{0.0f, 0.0f, 1.0f};
    float routeLength = 0.0f; // shortest way on the lane graph (m)
    std::vector<int> lanes;   // that way's lanes, the spawn's first and the end's last
    uint8_t features = 0;     // LaneFeature bits of the lanes it takes
    int intendedTier = 0;     // the reward a quick bike earns: on a clean line, or stopping at the
                              // lights where they cost it a tier
    float longestRide = 0.0f; // the longest ride that still earns that tier (s)
};

// The longest ride (s) that completes `level` with `tier` (950, 740, 620 or 350) still paid:
// the limit − the tier's threshold − the arrival delay; negative when the tier cannot be paid.
float LongestRideForTier(int level, int tier);

// The best tier a ride of `seconds` can earn on `level`, or 0.
int BestTierFor(int level, float seconds);

// Shortest distance along the lanes from `fromAlong` on lane `fromLane` to `toAlong` on lane
// `toLane`, following each lane's direction and its turns; negative when unreachable.
float RoadDistance(const eng::LaneGraph& graph, int fromLane, float fromAlong, int toLane, float toAlong);

// The lane point nearest to `point` (horizontal distance), with its lane and distance along it.
struct LanePoint
{
    int lane = -1;
    float along = 0.0f;
    eng::Vec3 position{0.0f};
};
LanePoint NearestLanePoint(const eng::LaneGraph& graph, const eng::Vec3& point);

// The lanes of the shortest way from `fromAlong` on `fromLane` to `toAlong` on `toLane`, both
// included, in driving order; empty when there is none.
std::vector<int> RouteLanes(const eng::LaneGraph& graph, int fromLane, float fromAlong, int toLane,
                            float toAlong);

// The fifteen routes of the town, level 1 first.
std::vector<LevelRoute> PlanLevelRoutes(const TownPlan& plan);

} // namespace game
