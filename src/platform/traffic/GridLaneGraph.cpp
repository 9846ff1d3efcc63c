/*
 * Builds a lane graph for a rectangular grid in stages that depend on each other. Street lanes
 * come first and are noted in the tables out and in, by junction and direction of travel; the
 * junction pass reads those tables to add lights and turn lanes. Sidewalk loops follow, then
 * Finish measures the lanes and sidewalks, and only then can crossings be placed by distance along
 * them. Directions are the numbers 0 to 3 throughout, so the opposite of d is (d + 2) & 3.
 */
#include "platform/traffic/GridLaneGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace eng
{

namespace
{
// Pieces a curved turn is cut into; the path has one point more, 9 in all.
constexpr int kTurnSamples = 8;

// Expects a horizontal direction: +z (0, 0, 1) gives +x (1, 0, 0), and +x gives −z.
Vec3 RightOf(const Vec3& d)
{
    return Vec3(d.z, 0.0f, -d.x);
}

float HorizontalGap(const Vec3& a, const Vec3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Maps junction column and row to position and table index. It refers to the spec rather than
// copying it, so the spec must outlive it.
struct Junctions
{
    const GridSpec& spec;
    bool Exists(int i, int j) const { return i >= 0 && j >= 0 && i < spec.columns && j < spec.rows; }
    Vec3 Centre(int i, int j) const
    {
        return spec.origin + Vec3(float(i) * spec.block, 0.0f, float(j) * spec.block);
    }
    // Row by row: with 3 columns, junction (1, 2) has index 2 · 3 + 1 = 7.
    int Index(int i, int j) const { return j * spec.columns + i; }
};

// Column and row steps per direction. The order must stay clockwise from +z, since GridDirection,
// the U-turn test and the lane picks for crossings rely on it.
constexpr std::array<std::array<int, 2>, 4> kStep = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

// A turn path from the end of `in` to the start of `out`: straight, or a quadratic curve whose
// control point is where the two lanes' lines meet.
std::vector<Vec3> TurnPath(const Vec3& from, const Vec3& inDir, const Vec3& to, bool straight)
{
    if (straight) return {from, to};
    // Goes forward along inDir by as much of the way to `to` as lies in that direction. Heading +z
    // from (0, 0) to (4, 6) in x and z, that is 6 m, so the control point is (0, 6) and the curve
    // leaves along +x.
    Vec3 control = from + inDir * ((to.x - from.x) * inDir.x + (to.z - from.z) * inDir.z);
    std::vector<Vec3> points;
    for (int k = 0; k <= kTurnSamples; ++k)
    {
        float t = float(k) / float(kTurnSamples);
        points.push_back(from * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + to * (t * t));
    }
    return points;
}

// The corners of block (i, j), drawn in from its junction centres by the sidewalk offset: 60 m
// blocks and 5.5 m give sides of 49 m. The first corner is not repeated, because the sidewalk is
// marked as a loop.
std::vector<Vec3> BlockLoop(const Junctions& grid, int i, int j)
{
    float w = grid.spec.sidewalkOffset;
    Vec3 a = grid.Centre(i, j);
    Vec3 b = grid.Centre(i + 1, j + 1);
    float y = a.y + grid.spec.kerbHeight;
    return {Vec3(a.x + w, y, a.z + w), Vec3(b.x - w, y, a.z + w), Vec3(b.x - w, y, b.z - w),
            Vec3(a.x + w, y, b.z - w)};
}
} // namespace

Vec3 GridDirection(int direction)
{
    // The mask wraps any integer into 0..3: 4 becomes 0 and −1 becomes 3.
    const auto& s = kStep[static_cast<size_t>(direction & 3)];
    return Vec3(float(s[0]), 0.0f, float(s[1]));
}

LaneGraph MakeGridLaneGraph(const GridSpec& spec)
{
    LaneGraph graph;
    Junctions grid{spec};
    const int count = spec.columns * spec.rows;
    // −1 means no lane. Both tables are indexed by direction of travel, so in[…][0] is the lane
    // that arrives heading +z, not one from the +z side.
    std::vector<std::array<int, 4>> out(static_cast<size_t>(count), {-1, -1, -1, -1});
    std::vector<std::array<int, 4>> in(static_cast<size_t>(count), {-1, -1, -1, -1});
    // Street lanes, junction to junction.
    for (int j = 0; j < spec.rows; ++j)
        for (int i = 0; i < spec.columns; ++i)
            for (int d = 0; d < 4; ++d)
            {
                int ni = i + kStep[size_t(d)][0], nj = j + kStep[size_t(d)][1];
                if (!grid.Exists(ni, nj)) continue;
                Vec3 dir = GridDirection(d);
                Vec3 side = RightOf(dir) * spec.laneOffset;
                Lane lane;
                // With the default sizes, the lane from junction (0, 0) heading +z runs at x =
                // 1.75 from z = 6 to z = 54, leaving both junction areas free for turn paths.
                lane.points = {grid.Centre(i, j) + dir * spec.junctionHalf + side,
                               grid.Centre(ni, nj) - dir * spec.junctionHalf + side};
                lane.speedLimit = spec.speedLimit;
                int id = static_cast<int>(graph.lanes.size());
                graph.lanes.push_back(std::move(lane));
                out[size_t(grid.Index(i, j))][size_t(d)] = id;
                in[size_t(grid.Index(ni, nj))][size_t(d)] = id;
            }
    // Junctions: lights where three or four streets meet, a turn path for each turn.
    for (int j = 0; j < spec.rows; ++j)
        for (int i = 0; i < spec.columns; ++i)
        {
            const auto& ins = in[size_t(grid.Index(i, j))];
            const auto& outs = out[size_t(grid.Index(i, j))];
            // Streets are two-way, so counting the lanes that leave gives the arms: in a 3 × 3
            // grid 2 at a corner, 3 on an edge, 4 in the middle.
            int arms = 0;
            for (int d = 0; d < 4; ++d)
                arms += outs[size_t(d)] >= 0 ? 1 : 0;
            int light = -1;
            if (arms >= 3)
            {
                light = static_cast<int>(graph.lights.size());
                // Four groups, one per direction of travel, matching the lightGroup set below.
                graph.lights.push_back({grid.Centre(i, j), 4});
            }
            for (int d = 0; d < 4; ++d)
            {
                int inLane = ins[size_t(d)];
                if (inLane < 0) continue;
                graph.lanes[size_t(inLane)].light = light;
                graph.lanes[size_t(inLane)].lightGroup = d;
                for (int e = 0; e < 4; ++e)
                {
                    int outLane = outs[size_t(e)];
                    bool uTurn = e == ((d + 2) & 3);
                    // A U-turn is kept only at a dead end, as in a grid of one row, where the
                    // arriving lane would otherwise lead nowhere.
                    if (outLane < 0 || (uTurn && arms > 1)) continue;
                    Lane turn;
                    turn.points = TurnPath(graph.lanes[size_t(inLane)].points.back(), GridDirection(d),
                                           graph.lanes[size_t(outLane)].points.front(), e == d);
                    turn.speedLimit = e == d ? spec.speedLimit : spec.speedLimit * 0.6f;
                    turn.inJunction = true;
                    turn.next = {outLane};
                    int id = static_cast<int>(graph.lanes.size());
                    // Adding a lane can move the whole array, so lanes are reached by index here;
                    // a reference held across this call could dangle.
                    graph.lanes.push_back(std::move(turn));
                    graph.lanes[size_t(inLane)].next.push_back(id);
                }
            }
        }
    // Sidewalks round the blocks.
    std::map<std::pair<int, int>, int> blockWalk;
    // Blocks lie between junctions, one fewer each way: 3 × 3 junctions enclose 2 × 2 blocks.
    for (int j = 0; j + 1 < spec.rows; ++j)
        for (int i = 0; i + 1 < spec.columns; ++i)
        {
            blockWalk[{i, j}] = static_cast<int>(graph.sidewalks.size());
            graph.sidewalks.push_back({BlockLoop(grid, i, j), true, {}, 0.0f});
        }
    // Must come after the last lane and sidewalk and before the crossings, whose placing reads the
    // distances it fills in.
    graph.Finish();
    // Crossings in the middle of streets with a block on each side.
    auto addCrossing = [&](int walkA, int walkB, const Vec3& middle, int laneA, int laneB)
    {
        Crossing c;
        const Sidewalk& a = graph.sidewalks[size_t(walkA)];
        const Sidewalk& b = graph.sidewalks[size_t(walkB)];
        c.sidewalkA = walkA;
        c.alongA = NearestAlong(a.points, a.along, middle);
        c.sidewalkB = walkB;
        c.alongB = NearestAlong(b.points, b.along, middle);
        for (int lane : {laneA, laneB})
        {
            const Lane& l = graph.lanes[size_t(lane)];
            c.lanes.push_back(lane);
            c.laneAlong.push_back(NearestAlong(l.points, l.along, middle));
        }
        // The ends stand on the pavements; between the kerbs the road is at the streets' height.
        c.kerbs = true;
        c.roadHeight = middle.y;
        // CrossingEndA reads sidewalkA and alongA, so those are set first. By default the end is
        // 5.5 m from the middle and the kerb 3.5 m, which puts the kerb 2 m in from the end; a
        // kerb beyond the sidewalk's line gives 0.
        c.kerbA = std::max(HorizontalGap(CrossingEndA(graph, c), middle) - spec.kerbOffset, 0.0f);
        c.kerbB = std::max(HorizontalGap(CrossingEndB(graph, c), middle) - spec.kerbOffset, 0.0f);
        graph.crossings.push_back(std::move(c));
    };
    // The outermost rows are left out because they have a block on one side only. The two lanes
    // are the one leaving (i, j) along +x and the one leaving (i + 1, j) along −x.
    for (int j = 1; j + 1 < spec.rows; ++j)
        for (int i = 0; i + 1 < spec.columns; ++i) // streets along x between blocks (i, j−1) and (i, j)
            addCrossing(blockWalk[{i, j - 1}], blockWalk[{i, j}],
                        (grid.Centre(i, j) + grid.Centre(i + 1, j)) * 0.5f, out[size_t(grid.Index(i, j))][1],
                        out[size_t(grid.Index(i + 1, j))][3]);
    for (int j = 0; j + 1 < spec.rows; ++j)
        for (int i = 1; i + 1 < spec.columns; ++i) // streets along z between blocks (i−1, j) and (i, j)
            addCrossing(blockWalk[{i - 1, j}], blockWalk[{i, j}],
                        (grid.Centre(i, j) + grid.Centre(i, j + 1)) * 0.5f, out[size_t(grid.Index(i, j))][0],
                        out[size_t(grid.Index(i, j + 1))][2]);
    return graph;
}

} // namespace eng
