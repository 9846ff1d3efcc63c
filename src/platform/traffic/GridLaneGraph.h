#pragma once

#include "platform/traffic/LaneGraph.h"

namespace eng
{

// A regular grid of two-way streets, one lane each way (driving on the right), with a
// junction at every crossing of streets: lights at junctions of three or four arms, turn paths
// for every turn but the U-turn, a sidewalk round every block and a crossing in the middle of
// every street between two blocks. Used by tests and by the scenes until the town emits its own.
struct GridSpec
{
    int columns = 3;             // junctions along +x
    int rows = 3;                // junctions along +z
    float block = 60.0f;         // m between junction centres
    float laneOffset = 1.75f;    // m from the street's centre line to a lane's
    float junctionHalf = 6.0f;   // m from a junction's centre to its stop lines
    float sidewalkOffset = 5.5f; // m from the street's centre line to the sidewalk's
    float kerbOffset = 3.5f;     // m from the street's centre line to its kerb
    float kerbHeight = 0.0f;     // m the sidewalks stand above the streets (at origin's height)
    float speedLimit = 11.0f;    // m/s on every lane
    Vec3 origin{0.0f};           // the first junction's centre
};

LaneGraph MakeGridLaneGraph(const GridSpec& spec);

// Direction of travel 0 +z, 1 +x, 2 −z, 3 −x: the light group of an approach lane.
Vec3 GridDirection(int direction);

} // namespace eng
