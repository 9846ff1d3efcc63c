#pragma once

// The road network the traffic drives on, as content emits it: lanes with a direction (the
// order of their points), a speed limit and the lanes a car may take at their end; turn paths
// through junctions are lanes of their own, so a car waits at the stop line that ends its
// approach lane and never inside a junction. Sidewalks are polylines pedestrians walk both
// ways; crossings join two sidewalks across the lanes they name.

#include "platform/math/Types.h"

#include <string>
#include <vector>

namespace eng
{

struct Lane
{
    std::vector<Vec3> points; // centre line in driving order (m, world)
    float speedLimit = 11.0f; // m/s
    std::vector<int> next;    // lanes a car may take at the end (the junction's turns)
    int light = -1;           // traffic light at this lane's stop line (its end); -1 none
    int lightGroup = 0;       // the approach of that light this lane belongs to
    bool inJunction = false;  // a turn path inside a junction
    // A turn path that gives way (off a side road, into a roundabout, a left turn across the
    // oncoming lane): a car bound for it waits at the stop line before it until no car with
    // priority is near the conflict point. `priorityBeyond[k]` is the distance from the end of
    // lane `priority[k]` on to that point (negative for a lane past it).
    bool giveWay = false;
    std::vector<int> priority;
    std::vector<float> priorityBeyond;
    std::vector<float> along; // distance of each point from the start (m), filled by Finish
    float length = 0.0f;      // m, filled by Finish
};

struct Sidewalk
{
    std::vector<Vec3> points; // walking line (m, world)
    bool loop = true;         // the last point joins the first
    std::vector<float> along; // filled by Finish
    float length = 0.0f;      // m, filled by Finish
};

// A marked crossing: pedestrians step off sidewalk A at `alongA` and reach sidewalk B at
// `alongB`; cars on the crossed lanes yield to anyone on it. With kerbs, its ends stand at their
// sidewalks' height and the road between the kerbs at `roadHeight`: a walker steps down `kerbA`
// m out from end A and up again `kerbB` m before end B, and onto a raised refuge in the road (a
// median) between `refugeFrom` and `refugeTo` m from end A when there is one. Without kerbs it
// runs straight end to end.
struct Crossing
{
    int sidewalkA = -1;
    float alongA = 0.0f;
    int sidewalkB = -1;
    float alongB = 0.0f;
    std::vector<int> lanes;       // lanes the crossing cuts
    std::vector<float> laneAlong; // where on each of those lanes (m from its start)
    bool kerbs = false;
    float roadHeight = 0.0f;   // m, world height of the road's surface between the kerbs
    float kerbA = 0.0f;        // m (horizontal) from end A to its kerb
    float kerbB = 0.0f;        // m (horizontal) from end B to its kerb
    float refugeFrom = 0.0f;   // m (horizontal) from end A; none unless `refugeTo` lies beyond
    float refugeTo = 0.0f;     // m (horizontal) from end A
    float refugeHeight = 0.0f; // m, world height of the refuge's top
};

struct LightSite
{
    Vec3 position{0.0f}; // junction centre (m)
    int groups = 4;      // approaches served in turn
};

struct LaneGraph
{
    std::vector<Lane> lanes;
    std::vector<Sidewalk> sidewalks;
    std::vector<Crossing> crossings;
    std::vector<LightSite> lights;

    // Computes the lengths; call once after building or loading.
    void Finish();
    // Every broken reference or degenerate piece, one line each; empty when the graph is sound.
    std::vector<std::string> Validate() const;
};

// Positions along a polyline given its cumulative lengths (clamped to its ends).
Vec3 PointAlong(const std::vector<Vec3>& points, const std::vector<float>& along, float distance);
// Unit direction of travel at `distance` (the segment it falls on).
Vec3 DirectionAlong(const std::vector<Vec3>& points, const std::vector<float>& along, float distance);
// Distance along a polyline of the point on it nearest to `p` (horizontal distance).
float NearestAlong(const std::vector<Vec3>& points, const std::vector<float>& along, const Vec3& p);
// Distance along a sidewalk, wrapped into 0..length for loops and clamped otherwise.
float WrapAlong(const Sidewalk& sidewalk, float distance);
// Ends A and B of a crossing, on their sidewalks.
Vec3 CrossingEndA(const LaneGraph& graph, const Crossing& crossing);
Vec3 CrossingEndB(const LaneGraph& graph, const Crossing& crossing);
// Height of the walking surface `fromA` m (horizontal) out from end A of a crossing whose ends
// are `endA` and `endB`: the kerbs' step down and up is a short slope onto the road.
float CrossingHeight(const Crossing& crossing, const Vec3& endA, const Vec3& endB, float fromA);

} // namespace eng
