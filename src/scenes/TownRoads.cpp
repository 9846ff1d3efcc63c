#include "scenes/TownRoads.h"

#include "scenes/RoadNetwork.h"
#include "scenes/TownLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace game
{

using namespace eng;
using namespace town;

namespace
{
constexpr float kStreetSpeed = 11.0f;     // m/s
constexpr float kAvenueSpeed = 14.0f;     // m/s
constexpr float kRingSpeed = 16.0f;       // m/s
constexpr float kRoundaboutSpeed = 10.0f; // m/s
constexpr float kSidewalkIn = 1.0f;       // m from the kerb onto the pavement the walkers keep
constexpr float kStopBack = 1.5f;         // m from the crossing road's kerb back to a stop line
constexpr float kRingLaneOffset = 2.5f;   // m from the ring's centre line to each lane

// Directions out of a junction: +x, +z, −x, −z, as angles from +x toward +z.
constexpr std::array<float, 4> kArmAngles = {0.0f, 90.0f, 180.0f, 270.0f};

Vec3 JunctionCentre(int i, int j)
{
    return Vec3(Junction(i), kStreetTop, Junction(j));
}

class TownRoadBuilder
{
public:
    explicit TownRoadBuilder(TownPlan& plan) : mPlan(plan) {}

    void Build()
    {
        GridNodes();
        RingNodesAndRoads();
        GridRoads();
        RoadLanes built = BuildRoadLanes(mNodes, mRoads);
        mPlan.lanes = std::move(built.graph);
        mPlan.laneFeatures = std::move(built.features);
        mPlan.signalHeads = std::move(built.signalHeads);
        mRoadLanes = std::move(built.roadLanes);
        MarkBridges();
        MarkDirtBlock();
        Sidewalks();
        BridgeWalks();
        mPlan.lanes.Finish();
        Crossings();
        BridgeCrossings();
    }

private:
    TownPlan& mPlan;
    std::vector<RoadNode> mNodes;
    std::vector<Road> mRoads;
    std::vector<std::vector<int>> mRoadLanes;
    // Per junction, the node each of its four arms ends at (one node, or a roundabout's four).
    std::vector<std::array<int, 4>> mArmNode;
    std::vector<int> mRowRoad;    // the road from junction (i, j) to (i + 1, j), by junction index
    std::vector<int> mColumnRoad; // the road from junction (i, j) to (i, j + 1)

    static int Index(int i, int j) { return j * kJunctions + i; }

    int AddNode(const Vec3& at, NodeKind kind, float clearance)
    {
        mNodes.push_back(RoadNode{.position = at, .kind = kind, .clearance = clearance});
        return static_cast<int>(mNodes.size()) - 1;
    }

    int Arms(int i, int j) const
    {
        bool edgeX = i == 0 || i == kJunctions - 1;
        bool edgeZ = j == 0 || j == kJunctions - 1;
        int arms = (i > 0) + (i + 1 < kJunctions) + (j > 0) + (j + 1 < kJunctions);
        return arms + (edgeX && JoinsRing(j) ? 1 : 0) + (edgeZ && JoinsRing(i) ? 1 : 0);
    }

    void GridNodes()
    {
        mArmNode.resize(kJunctions * kJunctions);
        for (int j = 0; j < kJunctions; ++j)
            for (int i = 0; i < kJunctions; ++i)
            {
                auto& arms = mArmNode[static_cast<size_t>(Index(i, j))];
                if (IsRoundabout(i, j))
                {
                    std::vector<int> ring =
                        AddRoundabout(mNodes, mRoads, JunctionCentre(i, j), kRoundaboutLane,
                                      {kArmAngles.begin(), kArmAngles.end()}, kRoundaboutSpeed);
                    for (size_t a = 0; a < 4; ++a)
                        arms[a] = ring[a];
                    mPlan.roundabouts.push_back(JunctionCentre(i, j));
                    continue;
                }
                NodeKind kind = Arms(i, j) < 3    ? NodeKind::Plain
                                : Signalled(i, j) ? NodeKind::Signal
                                                  : NodeKind::GiveWay;
                int node =
                    AddNode(JunctionCentre(i, j), kind, std::max(RowKerb(j), ColumnKerb(i)) + kStopBack);
                arms = {node, node, node, node};
            }
    }

    // Lights stand on the avenues and at every other crossing of two streets; between them the
    // rows have priority and the columns give way, so a ride meets a light about every 260 m
    // instead of at every block.
    static bool Signalled(int i, int j)
    {
        return i == kAvenueColumn || j == kAvenueRow || (i % 2 == 0 && j % 2 == 0);
    }

    Road Street(int from, int to, bool avenue) const
    {
        Road road;
        road.from = from;
        road.to = to;
        road.line = {mNodes[static_cast<size_t>(from)].position, mNodes[static_cast<size_t>(to)].position};
        if (avenue)
        {
            road.lanesEachWay = 2;
            road.medianHalf = kAvenueMedian;
            road.laneWidth = 3.0f;
            road.speedLimit = kAvenueSpeed;
            road.features = kFeatureAvenue;
        }
        else
        {
            road.laneWidth = 3.5f;
            road.speedLimit = kStreetSpeed;
        }
        return road;
    }

    int AddRoad(Road road)
    {
        mRoads.push_back(std::move(road));
        return static_cast<int>(mRoads.size()) - 1;
    }

    void GridRoads()
    {
        mRowRoad.assign(kJunctions * kJunctions, -1);
        mColumnRoad.assign(kJunctions * kJunctions, -1);
        for (int j = 0; j < kJunctions; ++j)
            for (int i = 0; i < kJunctions; ++i)
            {
                const auto& here = mArmNode[static_cast<size_t>(Index(i, j))];
                if (i + 1 < kJunctions)
                {
                    Road row =
                        Street(here[0], mArmNode[static_cast<size_t>(Index(i + 1, j))][2], j == kAvenueRow);
                    // A row entering a roundabout gives way there like every entry.
                    row.priority = !IsRoundabout(i, j) && !IsRoundabout(i + 1, j);
                    mRowRoad[static_cast<size_t>(Index(i, j))] = AddRoad(std::move(row));
                }
                if (j + 1 < kJunctions)
                    mColumnRoad[static_cast<size_t>(Index(i, j))] = AddRoad(Street(
                        here[1], mArmNode[static_cast<size_t>(Index(i, j + 1))][3], i == kAvenueColumn));
            }
    }

    // The ring, cut at the give-way junctions where the joining roads meet it, and those roads.
    void RingNodesAndRoads()
    {
        std::vector<Vec3> loop = TownRingLine();
        loop.push_back(loop.front());
        std::vector<float> along(loop.size(), 0.0f);
        for (size_t k = 1; k < loop.size(); ++k)
            along[k] = along[k - 1] + std::hypot(loop[k].x - loop[k - 1].x, loop[k].z - loop[k - 1].z);
        struct Join
        {
            float along;
            int node;
        };
        std::vector<Join> joins;
        for (int k : kRingJoins)
            for (float side : {-1.0f, 1.0f})
            {
                // (edge junction, the point on the ring): along x from the row's end, along z
                // from the column's end.
                int edge = side < 0.0f ? 0 : kJunctions - 1;
                const std::pair<int, Vec3> ends[] = {
                    {mArmNode[static_cast<size_t>(Index(edge, k))][side < 0.0f ? 2 : 0],
                     Vec3(side * kRing, kStreetTop, Junction(k))},
                    {mArmNode[static_cast<size_t>(Index(k, edge))][side < 0.0f ? 3 : 1],
                     Vec3(Junction(k), kStreetTop, side * kRing)}};
                for (const auto& [gridNode, onRing] : ends)
                {
                    int node = AddNode(onRing, NodeKind::GiveWay, kKerb + 2.0f);
                    joins.push_back({NearestAlong(loop, along, onRing), node});
                    Road join = Street(gridNode, node, false);
                    AddRoad(std::move(join));
                }
            }
        std::sort(joins.begin(), joins.end(), [](const Join& a, const Join& b) { return a.along < b.along; });
        const float total = along.back();
        for (size_t k = 0; k < joins.size(); ++k)
        {
            const Join& a = joins[k];
            const Join& b = joins[(k + 1) % joins.size()];
            float end = b.along > a.along ? b.along : b.along + total;
            Road ring;
            ring.from = a.node;
            ring.to = b.node;
            ring.line.push_back(mNodes[static_cast<size_t>(a.node)].position);
            for (int lap = 0; lap < 2; ++lap)
                for (size_t p = 0; p + 1 < loop.size(); ++p)
                {
                    float at = along[p] + float(lap) * total;
                    if (at > a.along + 0.5f && at < end - 0.5f)
                        ring.line.push_back(loop[p] + Vec3(0, kStreetTop, 0));
                }
            ring.line.push_back(mNodes[static_cast<size_t>(b.node)].position);
            ring.laneWidth = 2.0f * (kRingLaneOffset - 0.75f);
            ring.medianHalf = 0.75f;
            ring.speedLimit = kRingSpeed;
            ring.priority = true;
            ring.features = kFeatureRing;
            AddRoad(std::move(ring));
        }
    }

    void MarkBridges()
    {
        for (size_t l = 0; l < mPlan.lanes.lanes.size(); ++l)
            for (const Vec3& p : mPlan.lanes.lanes[l].points)
                for (const TownWater& water : mPlan.water)
                    if (std::abs(p.x - water.centre.x) < 0.5f * water.size.x &&
                        std::abs(p.z - water.centre.z) < 0.5f * water.size.z)
                        mPlan.laneFeatures[l] |= kFeatureBridge;
        // Straight lanes over the river have their points on the banks: test their middles too.
        for (size_t l = 0; l < mPlan.lanes.lanes.size(); ++l)
        {
            const auto& points = mPlan.lanes.lanes[l].points;
            for (size_t k = 0; k + 1 < points.size(); ++k)
            {
                Vec3 middle = 0.5f * (points[k] + points[k + 1]);
                for (const TownWater& water : mPlan.water)
                    if (std::abs(middle.x - water.centre.x) < 0.5f * water.size.x &&
                        std::abs(middle.z - water.centre.z) < 0.5f * water.size.z)
                        mPlan.laneFeatures[l] |= kFeatureBridge;
            }
        }
    }

    // The four streets round the dirt block.
    void MarkDirtBlock()
    {
        const int i = kDirtBlock.i, j = kDirtBlock.j;
        for (int road :
             {mRowRoad[static_cast<size_t>(Index(i, j))], mRowRoad[static_cast<size_t>(Index(i, j + 1))],
              mColumnRoad[static_cast<size_t>(Index(i, j))],
              mColumnRoad[static_cast<size_t>(Index(i + 1, j))]})
            for (int lane : mRoadLanes[static_cast<size_t>(road)])
                mPlan.laneFeatures[static_cast<size_t>(lane)] |= kFeatureDirtBlock;
    }

    static bool HasBlock(int i, int j)
    {
        return i >= 0 && j >= 0 && i + 1 < kJunctions && j + 1 < kJunctions && j != kRiverRow;
    }

    // A corner of a block's walk that would cross a roundabout's road goes round it instead.
    static void RoundCorner(std::vector<Vec3>& walk, size_t corner, const Vec3& centre)
    {
        const float radius = kRoundaboutOuter + kSidewalkIn + 0.5f;
        const Vec3 previous = walk[(corner + walk.size() - 1) % walk.size()];
        const Vec3 at = walk[corner];
        const Vec3 next = walk[(corner + 1) % walk.size()];
        // Where each side of the corner meets the circle.
        auto meet = [&](const Vec3& outer, const Vec3& inner)
        {
            Vec3 d = inner - outer;
            Vec3 f = outer - centre;
            float a = d.x * d.x + d.z * d.z;
            float b = 2.0f * (f.x * d.x + f.z * d.z);
            float c = f.x * f.x + f.z * f.z - radius * radius;
            float t = (-b - std::sqrt(std::max(b * b - 4.0f * a * c, 0.0f))) / (2.0f * a);
            return outer + d * t;
        };
        Vec3 from = meet(previous, at);
        Vec3 to = meet(next, at);
        float a0 = std::atan2(from.z - centre.z, from.x - centre.x);
        float a1 = std::atan2(to.z - centre.z, to.x - centre.x);
        if (a1 - a0 > std::numbers::pi_v<float>) a1 -= 2.0f * std::numbers::pi_v<float>;
        if (a0 - a1 > std::numbers::pi_v<float>) a1 += 2.0f * std::numbers::pi_v<float>;
        std::vector<Vec3> arc;
        constexpr int kSteps = 4;
        for (int s = 0; s <= kSteps; ++s)
        {
            float a = a0 + (a1 - a0) * float(s) / float(kSteps);
            arc.push_back(
                Vec3(centre.x + std::cos(a) * radius, kPavementTop, centre.z + std::sin(a) * radius));
        }
        walk.erase(walk.begin() + static_cast<std::ptrdiff_t>(corner));
        walk.insert(walk.begin() + static_cast<std::ptrdiff_t>(corner), arc.begin(), arc.end());
    }

    void Sidewalks()
    {
        mBlockWalk.assign(kJunctions * kJunctions, -1);
        for (int j = 0; j + 1 < kJunctions; ++j)
            for (int i = 0; i + 1 < kJunctions; ++i)
            {
                if (!HasBlock(i, j)) continue;
                float x0 = Junction(i) + ColumnKerb(i) + kSidewalkIn;
                float x1 = Junction(i + 1) - ColumnKerb(i + 1) - kSidewalkIn;
                float z0 = Junction(j) + RowKerb(j) + kSidewalkIn;
                float z1 = Junction(j + 1) - RowKerb(j + 1) - kSidewalkIn;
                // At the pavement's top: walkers are held at the height they are placed at.
                std::vector<Vec3> walk = {Vec3(x0, kPavementTop, z0), Vec3(x1, kPavementTop, z0),
                                          Vec3(x1, kPavementTop, z1), Vec3(x0, kPavementTop, z1)};
                const GridJunction corners[] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
                for (int c = 3; c >= 0; --c) // from the last, so earlier corners keep their place
                    if (IsRoundabout(corners[c].i, corners[c].j))
                        RoundCorner(walk, static_cast<size_t>(c), JunctionCentre(corners[c].i, corners[c].j));
                mBlockWalk[static_cast<size_t>(Index(i, j))] = static_cast<int>(mPlan.lanes.sidewalks.size());
                mPlan.lanes.sidewalks.push_back({std::move(walk), true, {}, 0.0f});
            }
    }

    void AddCrossing(int walkA, int walkB, int road, float kerbHalf)
    {
        const Road& r = mRoads[static_cast<size_t>(road)];
        AddCrossingAt(walkA, walkB, road, 0.5f * (r.line.front() + r.line.back()), kerbHalf);
    }

    // A crossing over `road` through `middle`, from the nearest point of walk A to that of B;
    // the road's kerbs stand `kerbHalf` m either side of its centre line.
    void AddCrossingAt(int walkA, int walkB, int road, const Vec3& middle, float kerbHalf)
    {
        LaneGraph& graph = mPlan.lanes;
        Crossing c;
        const Sidewalk& a = graph.sidewalks[static_cast<size_t>(walkA)];
        const Sidewalk& b = graph.sidewalks[static_cast<size_t>(walkB)];
        c.sidewalkA = walkA;
        c.alongA = NearestAlong(a.points, a.along, middle);
        c.sidewalkB = walkB;
        c.alongB = NearestAlong(b.points, b.along, middle);
        for (int lane : mRoadLanes[static_cast<size_t>(road)])
        {
            const Lane& l = graph.lanes[static_cast<size_t>(lane)];
            c.lanes.push_back(lane);
            c.laneAlong.push_back(NearestAlong(l.points, l.along, middle));
        }
        // Walkers step down off the pavement at each kerb onto the road's surface.
        c.kerbs = true;
        c.roadHeight = kStreetTop;
        const float fromCentreA = FromCentreLine(CrossingEndA(graph, c), road);
        c.kerbA = std::max(fromCentreA - kerbHalf, 0.0f);
        c.kerbB = std::max(FromCentreLine(CrossingEndB(graph, c), road) - kerbHalf, 0.0f);
        // An avenue's raised median is a refuge the crossing goes over, square across it.
        if (const float median = mRoads[static_cast<size_t>(road)].medianHalf; median > 0.0f)
        {
            c.refugeFrom = fromCentreA - median;
            c.refugeTo = fromCentreA + median;
            c.refugeHeight = kMedianTop;
        }
        graph.crossings.push_back(std::move(c));
    }

    // Horizontal distance from `p` to the centre line of `road`.
    float FromCentreLine(const Vec3& p, int road) const
    {
        const Road& r = mRoads[static_cast<size_t>(road)];
        float nearest = std::numeric_limits<float>::max();
        for (size_t k = 0; k + 1 < r.line.size(); ++k)
        {
            const Vec3 a = r.line[k], b = r.line[k + 1];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float span = dx * dx + dz * dz;
            const float t =
                span > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / span, 0.0f, 1.0f) : 0.0f;
            nearest = std::min(nearest, std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t)));
        }
        return nearest;
    }

    // A crossing in the middle of every street with a block on each side.
    void Crossings()
    {
        for (int j = 1; j + 1 < kJunctions; ++j)
            for (int i = 0; i + 1 < kJunctions; ++i)
                if (HasBlock(i, j - 1) && HasBlock(i, j))
                    AddCrossing(mBlockWalk[static_cast<size_t>(Index(i, j - 1))],
                                mBlockWalk[static_cast<size_t>(Index(i, j))],
                                mRowRoad[static_cast<size_t>(Index(i, j))], RowKerb(j));
        for (int j = 0; j + 1 < kJunctions; ++j)
            for (int i = 1; i + 1 < kJunctions; ++i)
                if (HasBlock(i - 1, j) && HasBlock(i, j))
                    AddCrossing(mBlockWalk[static_cast<size_t>(Index(i - 1, j))],
                                mBlockWalk[static_cast<size_t>(Index(i, j))],
                                mColumnRoad[static_cast<size_t>(Index(i, j))], ColumnKerb(i));
    }

    // A bridge's walkway, at x = `kerb` + `side` × (0 .. kPavement), from the street on one bank
    // to the street on the other.
    struct BridgeWalk
    {
        float kerb;
        float side;
        int column; // the grid column the bridge carries, or −1 on the ring
        int walk;   // its sidewalk
    };

    // Each bridge's two walkways carry a walk of their own: out along the line the blocks' walks
    // keep (a metre from the kerb) and back a metre further out, between the streets on the banks.
    void BridgeWalks()
    {
        auto add = [&](float kerb, float side, int column)
        {
            const float z0 = Junction(kRiverRow) + RowKerb(kRiverRow) + kSidewalkIn;
            const float z1 = Junction(kRiverRow + 1) - RowKerb(kRiverRow + 1) - kSidewalkIn;
            const float near = kerb + side * kSidewalkIn, far = kerb + side * (kSidewalkIn + 1.0f);
            std::vector<Vec3> walk = {Vec3(near, kPavementTop, z0), Vec3(near, kPavementTop, z1),
                                      Vec3(far, kPavementTop, z1), Vec3(far, kPavementTop, z0)};
            mBridgeWalks.push_back({kerb, side, column, static_cast<int>(mPlan.lanes.sidewalks.size())});
            mPlan.lanes.sidewalks.push_back({std::move(walk), true, {}, 0.0f});
        };
        for (int i = 0; i < kJunctions; ++i)
            for (float side : {-1.0f, 1.0f})
                add(Junction(i) + side * ColumnKerb(i), side, i);
        for (float ring : {-kRing, kRing})
            for (float side : {-1.0f, 1.0f})
                add(ring + side * kRingHalf, side, -1);
    }

    // A crossing over the bank's street from each bridge walk to the block beside its end, on the
    // walk's outer line: past the stop line, so a car waiting at the junction stands behind it.
    void BridgeCrossings()
    {
        for (const BridgeWalk& bridge : mBridgeWalks)
        {
            if (bridge.column < 0) continue;
            const int blockColumn = bridge.side > 0.0f ? bridge.column : bridge.column - 1;
            const float x = bridge.kerb + bridge.side * (kSidewalkIn + 1.0f);
            for (int bank : {kRiverRow, kRiverRow + 1})
            {
                const int blockRow = bank == kRiverRow ? bank - 1 : bank;
                if (!HasBlock(blockColumn, blockRow)) continue;
                const int road = mRowRoad[static_cast<size_t>(Index(blockColumn, bank))];
                if (road < 0) continue;
                AddCrossingAt(mBlockWalk[static_cast<size_t>(Index(blockColumn, blockRow))], bridge.walk,
                              road, Vec3(x, kPavementTop, Junction(bank)), RowKerb(bank));
            }
        }
    }

    std::vector<int> mBlockWalk;
    std::vector<BridgeWalk> mBridgeWalks;
};
} // namespace

std::vector<Vec3> TownRingLine()
{
    std::vector<Vec3> line;
    float straight = kRing - kRingCorner;
    const Vec3 corners[] = {Vec3(-straight, 0.0f, straight), Vec3(straight, 0.0f, straight),
                            Vec3(straight, 0.0f, -straight), Vec3(-straight, 0.0f, -straight)};
    const float startAngles[] = {180.0f, 90.0f, 0.0f, 270.0f}; // measured from +x toward +z
    constexpr int kArcSteps = 8;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= kArcSteps; ++s)
        {
            float degrees = startAngles[c] - 90.0f * static_cast<float>(s) / kArcSteps;
            float radians = degrees * std::numbers::pi_v<float> / 180.0f;
            line.push_back(corners[c] + Vec3(std::cos(radians), 0.0f, std::sin(radians)) * kRingCorner);
        }
    return line;
}

void BuildTownLanes(TownPlan& plan)
{
    TownRoadBuilder(plan).Build();
}

} // namespace game
