/*
 * Builds a traffic lane graph from road centre lines in passes that must run in order. Each road
 * is first offset and trimmed into lanes, which are filed by node under the arm they arrive on or
 * leave by. Each node then joins arriving lanes to leaving ones with turn paths, which are lanes
 * themselves, and may get a light. Give-way lists come last, because they walk the finished links
 * and lane lengths. Lanes are referred to by index throughout, since the lane array keeps growing
 * until the turns are done.
 */
#include "scenes/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{

using namespace eng;

namespace
{
constexpr int kTurnSamples = 8;
constexpr float kStraightDegrees = 30.0f;  // a turn within this of straight on goes straight on
constexpr float kUTurnDegrees = 150.0f;    // a turn beyond this is a U-turn, never offered
constexpr float kPriorityLookBack = 45.0f; // m of priority lanes watched before the conflict point
constexpr float kHeadBeyondLane = 1.6f;    // m from the outer lane's edge to a signal head

float Degrees(float radians)
{
    return radians * 180.0f / std::numbers::pi_v<float>;
}

// Drops the height and normalises. Coincident or purely vertical input yields +z, so callers
// always get a unit vector instead of a division by zero.
Vec3 FlatDirection(const Vec3& v)
{
    float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length > 1e-6f ? Vec3(v.x / length, 0.0f, v.z / length) : Vec3(0.0f, 0.0f, 1.0f);
}

// With y up, travel along +z has +x on its right, and travel along +x has -z. Lane offsets, signal
// heads and the sign of TurnAngle all depend on this convention.
Vec3 RightOf(const Vec3& d)
{
    return Vec3(d.z, 0.0f, -d.x);
}

// Distance from the first point to each point, measured in 3D, so a sloping road counts its true
// length and not its map length.
std::vector<float> Cumulative(const std::vector<Vec3>& line)
{
    std::vector<float> along(line.size(), 0.0f);
    for (size_t i = 1; i < line.size(); ++i)
    {
        Vec3 d = line[i] - line[i - 1];
        along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    return along;
}

// The line moved `offset` metres to the right of its direction of travel.
std::vector<Vec3> OffsetLine(const std::vector<Vec3>& line, float offset)
{
    std::vector<Vec3> out(line.size());
    for (size_t i = 0; i < line.size(); ++i)
    {
        // The direction at a point is the chord between its neighbours; an end point uses its
        // single segment. Corners are not mitred: at a right angle with equal legs, a 3.5 m offset
        // ends up about 2.5 m from either leg.
        const Vec3& before = line[i == 0 ? 0 : i - 1];
        const Vec3& after = line[std::min(i + 1, line.size() - 1)];
        out[i] = line[i] + RightOf(FlatDirection(after - before)) * offset;
    }
    return out;
}

// Signed angle (degrees) from `in` to `out`, positive turning left.
float TurnAngle(const Vec3& in, const Vec3& out)
{
    float cross = in.x * out.z - in.z * out.x;
    float dot = in.x * out.x + in.z * out.z;
    return Degrees(std::atan2(cross, dot));
}

// A turn path: straight on, or a quadratic curve whose control point is where the approach's
// line meets the exit's.
std::vector<Vec3> TurnPath(const Vec3& from, const Vec3& inDir, const Vec3& to, const Vec3& outDir)
{
    float denominator = inDir.x * outDir.z - inDir.z * outDir.x;
    // The denominator is the sine of the turn angle, so below about 1.1 degrees the two lines are
    // nearly parallel and their crossing would be far away or undefined.
    if (std::abs(denominator) < 0.02f) return {from, to};
    Vec3 gap = to - from;
    float t = (gap.x * outDir.z - gap.z * outDir.x) / denominator;
    float span = std::sqrt(gap.x * gap.x + gap.z * gap.z);
    // A crossing behind the approach, or further off than twice the gap, would make the curve loop
    // or bulge. The midpoint is used then, which makes the curve a straight line. Example: from
    // (0, 0) heading +x to (10, 10) heading +z gives t = 10 and the control point (10, 0).
    Vec3 control = t > 0.0f && t < 2.0f * span ? from + inDir * t : 0.5f * (from + to);
    std::vector<Vec3> points;
    for (int k = 0; k <= kTurnSamples; ++k)
    {
        float s = float(k) / float(kTurnSamples);
        points.push_back(from * ((1 - s) * (1 - s)) + control * (2 * (1 - s) * s) + to * (s * s));
    }
    return points;
}

// One road as seen from one node. The leftmost-first order matters: Turns reads index 0 as the
// left lane and the last index as the right lane, and Signal takes the last one as the outer lane.
struct Arm
{
    int road = -1;
    std::vector<int> in;  // lanes arriving, leftmost first
    std::vector<int> out; // lanes leaving, leftmost first
};

class LaneBuilder
{
public:
    LaneBuilder(const std::vector<RoadNode>& nodes, const std::vector<Road>& roads)
        : mNodes(nodes), mRoads(roads), mArms(nodes.size())
    {
    }

    // Can be called once per builder, as the result is moved out. All roads must have their lanes
    // before any node is turned, because a node needs every arm complete. Give-way reads
    // Lane::length, which nothing in this class sets, so it has to follow Finish.
    RoadLanes Build()
    {
        mOut.roadLanes.resize(mRoads.size());
        for (size_t r = 0; r < mRoads.size(); ++r)
            RoadLanesOf(static_cast<int>(r));
        for (size_t n = 0; n < mNodes.size(); ++n)
            Turns(static_cast<int>(n));
        mOut.graph.Finish();
        for (size_t n = 0; n < mNodes.size(); ++n)
            if (mNodes[n].kind == NodeKind::GiveWay) GiveWay(static_cast<int>(n));
        return std::move(mOut);
    }

private:
    const std::vector<RoadNode>& mNodes;
    const std::vector<Road>& mRoads;
    std::vector<std::vector<Arm>> mArms;
    std::vector<std::vector<int>> mTurnsOf; // per lane: the turn paths leaving its end
    RoadLanes mOut;

    // Finds or creates the arm. The reference is good only until the next new arm at the same
    // node, since the vector may reallocate.
    Arm& ArmOf(int node, int road)
    {
        auto& arms = mArms[static_cast<size_t>(node)];
        for (Arm& arm : arms)
            if (arm.road == road) return arm;
        arms.push_back(Arm{.road = road, .in = {}, .out = {}});
        return arms.back();
    }

    // Keeps three arrays in step: lanes, features and mTurnsOf share one index. Adding to one
    // without the others would shift every later lookup. It may also move the lanes, so references
    // from L() must not be held across a call.
    int AddLane(std::vector<Vec3> points, float speed, uint8_t features, bool inJunction)
    {
        Lane lane;
        lane.points = std::move(points);
        lane.speedLimit = speed;
        lane.inJunction = inJunction;
        mOut.graph.lanes.push_back(std::move(lane));
        mOut.features.push_back(features);
        mTurnsOf.emplace_back();
        return static_cast<int>(mOut.graph.lanes.size()) - 1;
    }

    void RoadLanesOf(int r)
    {
        const Road& road = mRoads[static_cast<size_t>(r)];
        const float startClear = mNodes[static_cast<size_t>(road.from)].clearance;
        const float endClear = mNodes[static_cast<size_t>(road.to)].clearance;
        const int n = std::max(road.lanesEachWay, 1);
        for (int direction = 0; direction < (road.oneWay ? 1 : 2); ++direction)
        {
            // The second direction reverses the line, so "right of travel" puts its lanes on the
            // other side, and the two clearances swap with it.
            std::vector<Vec3> line = road.line;
            if (direction == 1) std::reverse(line.begin(), line.end());
            int entering = direction == 0 ? road.to : road.from;
            int leaving = direction == 0 ? road.from : road.to;
            float clearStart = direction == 0 ? startClear : endClear;
            float clearEnd = direction == 0 ? endClear : startClear;
            for (int k = 0; k < n; ++k)
            {
                // Offsets grow with k, which gives the leftmost-first order. Two 3.5 m lanes
                // without a median sit at 1.75 and 5.25 m; on a one-way road they sit at -1.75 and
                // 1.75 m, centred on the line.
                float offset = road.oneWay ? (float(k) + 0.5f - 0.5f * float(n)) * road.laneWidth
                                           : road.medianHalf + (float(k) + 0.5f) * road.laneWidth;
                int lane = AddLane(TrimLine(OffsetLine(line, offset), clearStart, clearEnd), road.speedLimit,
                                   road.features, false);
                mOut.roadLanes[static_cast<size_t>(r)].push_back(lane);
                ArmOf(entering, r).in.push_back(lane);
                ArmOf(leaving, r).out.push_back(lane);
            }
        }
    }

    const Lane& L(int lane) const { return mOut.graph.lanes[static_cast<size_t>(lane)]; }

    Vec3 EndDirection(int lane) const
    {
        const auto& p = L(lane).points;
        return FlatDirection(p[p.size() - 1] - p[p.size() - 2]);
    }

    Vec3 StartDirection(int lane) const
    {
        const auto& p = L(lane).points;
        return FlatDirection(p[1] - p[0]);
    }

    // Links in -> turn -> out. A bend of 30 degrees or more is driven at 0.6 of the slower lane's
    // limit, so 11 m/s becomes 6.6. The turn carries the features of both lanes.
    void AddTurn(int in, int out)
    {
        Vec3 inDir = EndDirection(in);
        Vec3 outDir = StartDirection(out);
        bool straight = std::abs(TurnAngle(inDir, outDir)) < kStraightDegrees;
        float speed = std::min(L(in).speedLimit, L(out).speedLimit) * (straight ? 1.0f : 0.6f);
        uint8_t features = mOut.features[static_cast<size_t>(in)] | mOut.features[static_cast<size_t>(out)];
        int turn = AddLane(TurnPath(L(in).points.back(), inDir, L(out).points.front(), outDir), speed,
                           features, true);
        mOut.graph.lanes[static_cast<size_t>(turn)].next = {out};
        mOut.graph.lanes[static_cast<size_t>(in)].next.push_back(turn);
        mTurnsOf[static_cast<size_t>(in)].push_back(turn);
    }

    // Lane discipline: the right lane turns right, the left lane left, each lane goes straight
    // on into its like; a lane left with no turn takes every one there is.
    void Turns(int node)
    {
        const auto& arms = mArms[static_cast<size_t>(node)];
        for (const Arm& from : arms)
            for (size_t k = 0; k < from.in.size(); ++k)
            {
                int in = from.in[k];
                bool any = false;
                // Pass 0 applies lane discipline; pass 1 runs only if that gave the lane nothing.
                // A middle lane of three arriving at the stem of a T has no straight exit and is
                // neither leftmost nor rightmost, so pass 1 gives it both turns. A single lane is
                // leftmost and rightmost at once and gets every turn in pass 0.
                for (int pass = 0; pass < 2 && !any; ++pass)
                    for (const Arm& to : arms)
                    {
                        if (to.road == from.road || to.out.empty()) continue;
                        float angle = TurnAngle(EndDirection(in), StartDirection(to.out.front()));
                        if (std::abs(angle) > kUTurnDegrees) continue;
                        size_t last = to.out.size() - 1;
                        // Keeps the lane's own position, or the rightmost lane when the exit has
                        // fewer.
                        size_t target = std::min(k, last);
                        bool allowed = pass == 1 || std::abs(angle) < kStraightDegrees ||
                                       (angle < 0.0f && k + 1 == from.in.size()) || (angle > 0.0f && k == 0);
                        if (!allowed) continue;
                        // A right turn ends in the exit's rightmost lane and a left turn in its
                        // leftmost, so neither cuts across the exit road.
                        if (pass == 0 && angle < -kStraightDegrees) target = last;
                        if (pass == 0 && angle > kStraightDegrees) target = 0;
                        AddTurn(in, to.out[target]);
                        any = true;
                    }
            }
        if (mNodes[static_cast<size_t>(node)].kind == NodeKind::Signal) Signal(node);
    }

    void Signal(int node)
    {
        const auto& arms = mArms[static_cast<size_t>(node)];
        int approaches = 0;
        for (const Arm& arm : arms)
            approaches += arm.in.empty() ? 0 : 1;
        // With a single approach there is nothing to alternate with, so the node gets no light and
        // its lanes keep their defaults.
        if (approaches < 2) return;
        int light = static_cast<int>(mOut.graph.lights.size());
        mOut.graph.lights.push_back({mNodes[static_cast<size_t>(node)].position, approaches});
        // Groups are numbered over arms with arriving lanes only, matching the count given to the
        // light. Skipped arms must not use up a number, or a group would fall outside that count.
        int group = 0;
        for (const Arm& arm : arms)
        {
            if (arm.in.empty()) continue;
            for (int lane : arm.in)
            {
                mOut.graph.lanes[static_cast<size_t>(lane)].light = light;
                mOut.graph.lanes[static_cast<size_t>(lane)].lightGroup = group;
            }
            int outer = arm.in.back();
            Vec3 facing = EndDirection(outer);
            // Measured from the outer lane's middle: a 3.5 m lane gives 1.75 + 1.6 = 3.35 m.
            float beyond = 0.5f * mRoads[static_cast<size_t>(arm.road)].laneWidth + kHeadBeyondLane;
            mOut.signalHeads.push_back(
                SignalHeadPlace{.light = light,
                                .group = group,
                                .position = L(outer).points.back() + RightOf(facing) * beyond,
                                .facing = facing});
            ++group;
        }
    }

    // Every lane leading into `lane` within the look-back, with its distance on to the conflict.
    void WatchUpstream(int lane, float beyond, Lane& approach, const std::vector<std::vector<int>>& into)
    {
        // `beyond` is the distance from this lane's end to the conflict. With upstream lanes of 20
        // m each, entries get 0, 20 and 40, and the walk stops there because 60 exceeds the
        // look-back. Lanes already listed are not entered again, which also ends the walk on a
        // closed ring.
        approach.priority.push_back(lane);
        approach.priorityBeyond.push_back(beyond);
        float before = beyond + L(lane).length;
        if (before >= kPriorityLookBack) return;
        for (int previous : into[static_cast<size_t>(lane)])
            if (std::find(approach.priority.begin(), approach.priority.end(), previous) ==
                approach.priority.end())
                WatchUpstream(previous, before, approach, into);
    }

    // Turn `turnLane` gives way to the approaches of the priority arms other than `own`: to
    // the lanes arriving there, the turns leaving them, and what leads into them a little way back.
    void YieldTo(int turnLane, int own, const std::vector<Arm>& arms,
                 const std::vector<std::vector<int>>& into)
    {
        // This reference is held through the recursion, which is valid only because no lanes are
        // added at this stage.
        Lane& turn = mOut.graph.lanes[static_cast<size_t>(turnLane)];
        for (const Arm& major : arms)
        {
            if (major.road == own || !mRoads[static_cast<size_t>(major.road)].priority) continue;
            for (int lane : major.in)
            {
                for (int through : mTurnsOf[static_cast<size_t>(lane)])
                {
                    turn.priority.push_back(through);
                    // The conflict is taken at the end of the arriving lane, which is where this
                    // path starts. Measured from the path's own end that lies its whole length
                    // back, hence the minus: a 12 m path gets -12.
                    turn.priorityBeyond.push_back(-L(through).length);
                }
                WatchUpstream(lane, 0.0f, turn, into);
            }
        }
        // The list can stay empty, for instance on a ring whose side roads lack priority: a car
        // going round finds no other priority arm with arriving lanes and does not yield.
        turn.giveWay = !turn.priority.empty();
    }

    // Every turn off a road without priority gives way to the roads with it; a left turn off a
    // road with priority gives way to the other one's oncoming cars.
    void GiveWay(int node)
    {
        // The graph stores only forward links, so the reverse ones are gathered here for the
        // upstream walk.
        std::vector<std::vector<int>> into(mOut.graph.lanes.size());
        for (size_t i = 0; i < mOut.graph.lanes.size(); ++i)
            for (int next : mOut.graph.lanes[i].next)
                into[static_cast<size_t>(next)].push_back(static_cast<int>(i));
        const auto& arms = mArms[static_cast<size_t>(node)];
        for (const Arm& from : arms)
        {
            bool major = mRoads[static_cast<size_t>(from.road)].priority;
            for (int in : from.in)
                for (int turn : mTurnsOf[static_cast<size_t>(in)])
                {
                    // Compares with the end of the turn path, because its start still points
                    // nearly along the approach.
                    bool left = TurnAngle(EndDirection(in), EndDirection(turn)) > kStraightDegrees;
                    if (!major || left) YieldTo(turn, major ? from.road : -1, arms, into);
                }
        }
    }
};
} // namespace

// Always returns at least two points, which StartDirection and EndDirection rely on. Cuts longer
// than the line meet at one point instead of crossing. Inner points within 1 cm of a cut are
// dropped to avoid tiny segments. A 100 m line cut by 6 and 6 runs from 6 to 94 m.
std::vector<Vec3> TrimLine(const std::vector<Vec3>& line, float fromStart, float fromEnd)
{
    std::vector<float> along = Cumulative(line);
    float total = along.empty() ? 0.0f : along.back();
    float a = std::clamp(fromStart, 0.0f, total);
    float b = std::clamp(total - fromEnd, a, total);
    std::vector<Vec3> out{PointAlong(line, along, a)};
    for (size_t i = 1; i + 1 < line.size(); ++i)
        if (along[i] > a + 0.01f && along[i] < b - 0.01f) out.push_back(line[i]);
    out.push_back(PointAlong(line, along, b));
    return out;
}

RoadLanes BuildRoadLanes(const std::vector<RoadNode>& nodes, const std::vector<Road>& roads)
{
    return LaneBuilder(nodes, roads).Build();
}

// Nodes and arcs are appended, so existing indices stay valid. The returned indices follow
// ascending angle, not the order of `armAngles`, so a caller attaching roads must match them to
// the sorted angles.
std::vector<int> AddRoundabout(std::vector<RoadNode>& nodes, std::vector<Road>& roads, const Vec3& centre,
                               float radius, const std::vector<float>& armAngles, float speedLimit)
{
    std::vector<float> angles = armAngles;
    std::sort(angles.begin(), angles.end());
    std::vector<int> ring;
    for (float angle : angles)
    {
        float a = angle * std::numbers::pi_v<float> / 180.0f;
        nodes.push_back(RoadNode{.position = centre + Vec3(std::cos(a), 0.0f, std::sin(a)) * radius,
                                 .kind = NodeKind::GiveWay,
                                 .clearance = 0.5f * radius});
        ring.push_back(static_cast<int>(nodes.size()) - 1);
    }
    // One-way arcs with increasing angle: anticlockwise seen from above, as traffic keeps right.
    constexpr float kArcStep = 10.0f;
    for (size_t k = 0; k < angles.size(); ++k)
    {
        float from = angles[k];
        // The last arc closes the ring by passing 360 degrees: arms at 0, 90, 180 and 270 end with
        // an arc from 270 to 360. The angles should therefore span less than one turn.
        float to = k + 1 < angles.size() ? angles[k + 1] : angles.front() + 360.0f;
        Road arc;
        arc.from = ring[k];
        arc.to = ring[(k + 1) % ring.size()];
        // Steps of at most 10 degrees: a 90 degree arc gets 9 steps and 10 points.
        int steps = std::max(2, static_cast<int>(std::ceil((to - from) / kArcStep)));
        for (int s = 0; s <= steps; ++s)
        {
            float a = (from + (to - from) * float(s) / float(steps)) * std::numbers::pi_v<float> / 180.0f;
            arc.line.push_back(centre + Vec3(std::cos(a), 0.0f, std::sin(a)) * radius);
        }
        // One-way with the default single lane gives an offset of zero, so the lane runs exactly
        // at `radius`.
        arc.oneWay = true;
        arc.laneWidth = 4.0f;
        arc.speedLimit = speedLimit;
        arc.priority = true;
        arc.features = kFeatureRoundabout;
        roads.push_back(std::move(arc));
    }
    return ring;
}

} // namespace game
