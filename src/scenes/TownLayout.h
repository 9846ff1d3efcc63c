#pragma once

// The town's street plan in numbers, shared by the geometry and the lanes: an 11 × 11 grid of
// streets, one row and one column of them avenues, two junctions roundabouts, a ring road.

namespace game::town
{

inline constexpr int kJunctions = 11;        // along each axis
inline constexpr float kBlock = 130.0f;      // m between junction centres
inline constexpr float kKerb = 4.5f;         // m from a street's centre line to its kerb
inline constexpr float kAvenueKerb = 8.0f;   // m from an avenue's centre line to its kerb
inline constexpr float kAvenueMedian = 1.0f; // m from an avenue's centre line to its median's edge
inline constexpr float kPavement = 3.0f;     // m of pavement beyond the kerb
inline constexpr int kRiverRow = 4;          // the row of blocks the river takes
inline constexpr int kAvenueRow = 7;         // the row street that is an avenue
inline constexpr int kAvenueColumn = 3;      // the column street that is an avenue
inline constexpr float kRing = 760.0f;       // m from the centre to the ring road's centre line
inline constexpr float kRingHalf = 5.0f;     // m, centre line to kerb of the ring road
inline constexpr float kRingCorner = 60.0f;  // m, radius of the ring's rounded corners
inline constexpr float kEdge = 860.0f;       // m from the centre to the barrier
inline constexpr float kStreetTop = 0.02f;   // m, top of the row streets (columns sit 2 mm higher)
inline constexpr float kPavementTop = 0.15f; // m, top of the pavements and the bridges' walkways
inline constexpr float kMedianTop = 0.165f;  // m, top of an avenue's raised median
// Roundabouts: the ring lane's radius, the central island's, the road's outer edge.
inline constexpr float kRoundaboutLane = 11.5f;
inline constexpr float kRoundaboutIsland = 7.0f;
inline constexpr float kRoundaboutOuter = 16.0f;
// The grid indices of the joining roads out to the ring (rows and columns both).
inline constexpr int kRingJoins[] = {0, kJunctions / 2, kJunctions - 1};

struct GridJunction
{
    int i;
    int j;
};
inline constexpr GridJunction kRoundabouts[] = {{kAvenueColumn, 2}, {7, kAvenueRow}};
// The block of dirt and ramps, by the junction at its low corner.
inline constexpr GridJunction kDirtBlock = {7, 1};

inline float Junction(int index)
{
    return (static_cast<float>(index) - 0.5f * static_cast<float>(kJunctions - 1)) * kBlock;
}

// Kerb half-width of row street `j` or column street `i`.
inline float RowKerb(int j)
{
    return j == kAvenueRow ? kAvenueKerb : kKerb;
}
inline float ColumnKerb(int i)
{
    return i == kAvenueColumn ? kAvenueKerb : kKerb;
}

inline bool IsRoundabout(int i, int j)
{
    for (const GridJunction& r : kRoundabouts)
        if (r.i == i && r.j == j) return true;
    return false;
}

inline bool JoinsRing(int index)
{
    for (int k : kRingJoins)
        if (k == index) return true;
    return false;
}

} // namespace game::town
