#pragma once

// Roads between nodes, turned into the lane graph the traffic drives: lanes either side of each
// road's centre line (driving on the right), cut back from each node by its clearance, and turn
// paths through every node. A node is signalled (one light, its approaches served in turn),
// give-way (turns off roads without priority, and left turns across the oncoming lane, wait for
// a gap on the roads with it) or plain. A roundabout is a ring of give-way nodes joined by one-way
// arcs with priority.

#include "platform/math/Types.h"
#include "platform/traffic/LaneGraph.h"

#include <cstdint>
#include <vector>

namespace game
{

enum class NodeKind : uint8_t
{
    Plain,
    Signal,
    GiveWay,
};

// What a lane belongs to, for choosing routes that use a feature of the town.
enum LaneFeature : uint8_t
{
    kFeatureNone = 0,
    kFeatureAvenue = 1,
    kFeatureRoundabout = 2,
    kFeatureRing = 4,
    kFeatureBridge = 8,
    kFeatureDirtBlock = 16, // a street round the dirt block
};

struct RoadNode
{
    eng::Vec3 position{0.0f};
    NodeKind kind = NodeKind::Plain;
    float clearance = 6.0f; // m from the node to the stop lines of the roads meeting there
};

struct Road
{
    int from = -1;
    int to = -1;
    std::vector<eng::Vec3> line; // centre line from `from` to `to` (its ends at the nodes)
    int lanesEachWay = 1;
    bool oneWay = false;      // one lane set along the line only, centred on it
    float medianHalf = 0.0f;  // m from the centre line to the first lane's edge
    float laneWidth = 3.5f;   // m
    float speedLimit = 11.0f; // m/s
    bool priority = false;    // at give-way nodes, cars on this road go first
    uint8_t features = kFeatureNone;
};

// A signal head to put beside an approach: the light, the approach's group, where it stands.
struct SignalHeadPlace
{
    int light = -1;
    int group = 0;
    eng::Vec3 position{0.0f};
    eng::Vec3 facing{0.0f, 0.0f, 1.0f}; // the approach's direction of travel
};

struct RoadLanes
{
    eng::LaneGraph graph;
    std::vector<uint8_t> features;            // per lane
    std::vector<std::vector<int>> roadLanes;  // per road: its lanes between the nodes
    std::vector<SignalHeadPlace> signalHeads; // one per signalled approach
};

// Builds the lanes, turn paths, lights and give-way rules (sidewalks and crossings are the
// caller's). Signal heads stand a metre and a half beyond the outer lane's edge.
RoadLanes BuildRoadLanes(const std::vector<RoadNode>& nodes, const std::vector<Road>& roads);

// The polyline cut back by `fromStart` and `fromEnd` metres along it.
std::vector<eng::Vec3> TrimLine(const std::vector<eng::Vec3>& line, float fromStart, float fromEnd);

// Adds a roundabout centred on `centre` whose ring lane runs at `radius`, with a give-way node
// at each of `armAngles` (degrees from +x toward +z); returns those nodes' indices in order.
std::vector<int> AddRoundabout(std::vector<RoadNode>& nodes, std::vector<Road>& roads,
                               const eng::Vec3& centre, float radius, const std::vector<float>& armAngles,
                               float speedLimit);

} // namespace game
