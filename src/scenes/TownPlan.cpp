#include "scenes/TownPlan.h"

#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "scenes/BuildingArchetypes.h"
#include "scenes/TownRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

using namespace eng;

namespace
{
constexpr int kGroundLayer = layers::Ground;
constexpr int kObstacleLayer = layers::Obstacle;
constexpr int kJunctions = 11;       // along each axis
constexpr float kBlock = 130.0f;     // m between junction centres
constexpr float kKerb = 4.5f;        // m from a street's centre line to its kerb
constexpr float kPavement = 3.0f;    // m of pavement beyond the kerb
constexpr int kRiverRow = 4;         // the row of blocks the river takes
constexpr float kRing = 760.0f;      // m from the centre to the ring road's centre line
constexpr float kRingHalf = 5.0f;    // m, centre line to kerb of the ring road
constexpr float kRingCorner = 60.0f; // m, radius of the ring's rounded corners
constexpr float kEdge = 860.0f;      // m from the centre to the barrier
constexpr float kWaterTop = -1.0f;   // m, the river's surface (and its trigger's top)
constexpr float kRiverBed = -3.0f;   // m, top of the ground under the water
constexpr float kStreetTop = 0.02f;  // m, top of the row streets (columns sit 2 mm higher)

const Color kAsphalt{0.23f, 0.23f, 0.25f, 1.0f};
const Color kPavementGrey{0.62f, 0.61f, 0.58f, 1.0f};
const Color kGrass{0.33f, 0.52f, 0.25f, 1.0f};
const Color kDirt{0.5f, 0.38f, 0.25f, 1.0f};
const Color kWaterBlue{0.16f, 0.38f, 0.62f, 1.0f};
const Color kBed{0.35f, 0.32f, 0.26f, 1.0f};
const Color kConcrete{0.7f, 0.69f, 0.66f, 1.0f};
const Color kPaint{0.92f, 0.9f, 0.8f, 1.0f};
const Color kFacades[] = {{0.78f, 0.72f, 0.62f, 1.0f}, {0.66f, 0.42f, 0.34f, 1.0f},
                          {0.85f, 0.84f, 0.8f, 1.0f},  {0.55f, 0.58f, 0.62f, 1.0f},
                          {0.72f, 0.62f, 0.45f, 1.0f}, {0.5f, 0.45f, 0.42f, 1.0f},
                          {0.8f, 0.76f, 0.68f, 1.0f},  {0.62f, 0.68f, 0.6f, 1.0f}};

float Junction(int index)
{
    return (static_cast<float>(index) - 0.5f * static_cast<float>(kJunctions - 1)) * kBlock;
}

Quat Yaw(float degrees)
{
    return Quaternion::Euler(0.0f, degrees, 0.0f);
}

class PlanBuilder
{
public:
    PlanBuilder(TownPlan& plan, uint64_t seed) : mPlan(plan), mRandom(seed) {}

    void Build()
    {
        mPlan.grid = GridSpec{.columns = kJunctions,
                              .rows = kJunctions,
                              .block = kBlock,
                              .origin = Vec3(Junction(0), 0.0f, Junction(0))};
        mPlan.streetHalfWidth = kKerb;
        mPlan.halfExtent = kEdge;
        mPlan.lanes = MakeGridLaneGraph(mPlan.grid);
        Ground();
        River();
        Streets();
        RingRoad();
        for (int j = 0; j + 1 < kJunctions; ++j)
            for (int i = 0; i + 1 < kJunctions; ++i)
                if (j != static_cast<int>(kRiverRow)) Block(i, j);
        Crossings();
        Barriers();
        mPlan.lanes.Finish();
    }

private:
    TownPlan& mPlan;
    TownRandom mRandom;

    int Batch(const std::string& name)
    {
        mPlan.batchNames.push_back(name);
        return static_cast<int>(mPlan.batchNames.size()) - 1;
    }

    TownPiece& Add(int batch, const Vec3& centre, const Vec3& size, const Color& colour,
                   TownShape shape = TownShape::Box)
    {
        TownPiece piece;
        piece.centre = centre;
        piece.size = size;
        piece.colour = colour;
        piece.shape = shape;
        piece.batch = batch;
        mPlan.pieces.push_back(piece);
        return mPlan.pieces.back();
    }

    TownPiece& Solid(int batch, const Vec3& centre, const Vec3& size, const Color& colour, int layer,
                     const std::string& tag = "")
    {
        TownPiece& piece = Add(batch, centre, size, colour);
        piece.solid = true;
        piece.layer = layer;
        piece.tag = tag;
        return piece;
    }

    // Grass either side of the river, each a slab 1 m thick whose top is y = 0.
    void Ground()
    {
        int batch = Batch("Ground");
        float riverSouth = Junction(static_cast<int>(kRiverRow)) + kKerb + kPavement;
        float riverNorth = Junction(static_cast<int>(kRiverRow) + 1) - kKerb - kPavement;
        float southDepth = riverSouth + kEdge;
        float northDepth = kEdge - riverNorth;
        Solid(batch, Vec3(0.0f, -0.5f, -kEdge + 0.5f * southDepth), Vec3(2.0f * kEdge, 1.0f, southDepth),
              kGrass, kGroundLayer, "grass");
        Solid(batch, Vec3(0.0f, -0.5f, riverNorth + 0.5f * northDepth), Vec3(2.0f * kEdge, 1.0f, northDepth),
              kGrass, kGroundLayer, "grass");
    }

    // The river across the town: a bed of ground under it, its surface, and the trigger that
    // reaches from the bed to the surface, a metre below the decks that cross it.
    void River()
    {
        int batch = Batch("River");
        float south = Junction(static_cast<int>(kRiverRow)) + kKerb + kPavement;
        float north = Junction(static_cast<int>(kRiverRow) + 1) - kKerb - kPavement;
        float middle = 0.5f * (south + north);
        float width = north - south;
        Solid(batch, Vec3(0.0f, kRiverBed - 0.5f, middle), Vec3(2.0f * kEdge, 1.0f, width), kBed,
              kGroundLayer, "dirt");
        Add(batch, Vec3(0.0f, kWaterTop - 0.005f, middle), Vec3(2.0f * kEdge, 0.01f, width), kWaterBlue);
        mPlan.water.push_back(TownWater{.centre = Vec3(0.0f, 0.5f * (kRiverBed + kWaterTop), middle),
                                        .size = Vec3(2.0f * kEdge, kWaterTop - kRiverBed, width)});
        // Banks: concrete faces down to the water.
        for (float z : {south, north})
            Add(batch, Vec3(0.0f, 0.5f * kWaterTop - 0.01f, z), Vec3(2.0f * kEdge, -kWaterTop, 0.2f),
                kConcrete);
    }

    // A deck over the river for a road running along +z at `x`: walkways raised as kerbs either
    // side of the carriageway and railings at their outer edge.
    void Bridge(int batch, float x, float halfWidth, float top)
    {
        float south = Junction(static_cast<int>(kRiverRow)) + kKerb + kPavement;
        float north = Junction(static_cast<int>(kRiverRow) + 1) - kKerb - kPavement;
        float middle = 0.5f * (south + north);
        float span = north - south + 1.0f;
        for (float side : {-1.0f, 1.0f})
        {
            float walk = x + side * (halfWidth + 0.5f * kPavement);
            Solid(batch, Vec3(walk, 0.075f, middle), Vec3(kPavement, 0.15f, span), kPavementGrey,
                  kGroundLayer, "street");
            Solid(batch, Vec3(x + side * (halfWidth + kPavement - 0.1f), 0.7f, middle),
                  Vec3(0.2f, 1.1f, span), kConcrete, kObstacleLayer);
        }
        // The deck's underside, seen from the banks; it stays above the water's surface.
        Add(batch, Vec3(x, -0.4f, middle), Vec3(2.0f * (halfWidth + kPavement), 0.8f, span), kConcrete);
        mPlan.bridges.push_back(TownBridge{.centre = Vec3(x, top, middle),
                                           .size = Vec3(2.0f * (halfWidth + kPavement), 0.0f, span)});
    }

    void Streets()
    {
        int batch = Batch("Streets");
        float span = Junction(kJunctions - 1) - Junction(0) + 2.0f * kKerb;
        for (int j = 0; j < kJunctions; ++j)
            Solid(batch, Vec3(0.0f, kStreetTop - 0.01f, Junction(j)), Vec3(span, 0.02f, 2.0f * kKerb),
                  kAsphalt, kGroundLayer, "street");
        for (int i = 0; i < kJunctions; ++i)
        {
            Solid(batch, Vec3(Junction(i), kStreetTop - 0.008f, 0.0f), Vec3(2.0f * kKerb, 0.02f, span),
                  kAsphalt, kGroundLayer, "street");
            Bridge(batch, Junction(i), kKerb, kStreetTop + 0.002f);
        }
        // Roads out to the ring from the ends of the outer and middle streets.
        float reach = kRing - Junction(kJunctions - 1) - kKerb;
        float from = Junction(kJunctions - 1) + kKerb + 0.5f * reach;
        for (int index : {0, kJunctions / 2, kJunctions - 1})
            for (float side : {-1.0f, 1.0f})
            {
                Solid(batch, Vec3(side * from, kStreetTop - 0.01f, Junction(index)),
                      Vec3(reach, 0.02f, 2.0f * kKerb), kAsphalt, kGroundLayer, "street");
                Solid(batch, Vec3(Junction(index), kStreetTop - 0.01f, side * from),
                      Vec3(2.0f * kKerb, 0.02f, reach), kAsphalt, kGroundLayer, "street");
            }
    }

    // The ring's centre line, clockwise seen from above, starting at the south-west corner's end.
    std::vector<Vec3> RingLine() const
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
                float radians = degrees * 3.14159265f / 180.0f;
                line.push_back(corners[c] + Vec3(std::cos(radians), 0.0f, std::sin(radians)) * kRingCorner);
            }
        return line;
    }

    void RingRoad()
    {
        int batch = Batch("Ring Road");
        std::vector<Vec3> line = RingLine();
        for (size_t k = 0; k < line.size(); ++k)
        {
            Vec3 a = line[k];
            Vec3 b = line[(k + 1) % line.size()];
            Vec3 d = b - a;
            float length = std::sqrt(d.x * d.x + d.z * d.z);
            if (length < 0.01f) continue;
            float yaw = std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
            // Segments overlap a little so the curve shows no gaps at its joints.
            TownPiece& road =
                Solid(batch, 0.5f * (a + b) + Vec3(0.0f, kStreetTop - 0.01f, 0.0f),
                      Vec3(2.0f * kRingHalf, 0.02f, length + 1.2f), kAsphalt, kGroundLayer, "street");
            road.rotation = Yaw(yaw);
        }
        for (float side : {-1.0f, 1.0f})
            Bridge(batch, side * kRing, kRingHalf, kStreetTop);
        RingLanes(line);
    }

    // One lane each way round the ring, split at the corners into four lanes that lead into
    // each other (the ring joins the streets by road, not yet in the lane graph).
    void RingLanes(const std::vector<Vec3>& line)
    {
        constexpr float kRingLaneOffset = 2.5f;
        constexpr float kRingSpeed = 16.0f;
        for (bool clockwise : {true, false})
        {
            std::vector<Vec3> loop = line;
            if (!clockwise) std::reverse(loop.begin(), loop.end());
            std::vector<Vec3> offset(loop.size());
            for (size_t k = 0; k < loop.size(); ++k)
            {
                Vec3 d = loop[(k + 1) % loop.size()] - loop[(k + loop.size() - 1) % loop.size()];
                float length = std::sqrt(d.x * d.x + d.z * d.z);
                Vec3 right(d.z / length, 0.0f, -d.x / length);
                offset[k] = loop[k] + right * kRingLaneOffset + Vec3(0.0f, kStreetTop, 0.0f);
            }
            size_t quarter = offset.size() / 4;
            int first = static_cast<int>(mPlan.lanes.lanes.size());
            for (int q = 0; q < 4; ++q)
            {
                Lane lane;
                lane.speedLimit = kRingSpeed;
                for (size_t k = q * quarter; k <= (q + 1) * quarter; ++k)
                    lane.points.push_back(offset[k % offset.size()]);
                lane.next = {first + (q + 1) % 4};
                mPlan.lanes.lanes.push_back(lane);
            }
        }
    }

    void Lamp(int batch, const Vec3& at)
    {
        Add(batch, at + Vec3(0.0f, 3.0f, 0.0f), Vec3(0.16f, 6.0f, 0.16f), Color{0.25f, 0.26f, 0.28f, 1.0f},
            TownShape::Cylinder);
        Add(batch, at + Vec3(0.0f, 6.05f, 0.0f), Vec3(0.6f, 0.2f, 0.6f), Color{1.0f, 0.95f, 0.75f, 1.0f});
    }

    void Tree(int batch, const Vec3& at)
    {
        float height = mRandom.Range(3.0f, 6.0f);
        TownPiece& trunk = Solid(batch, at + Vec3(0.0f, 0.5f * height, 0.0f), Vec3(0.4f, height, 0.4f),
                                 Color{0.4f, 0.28f, 0.18f, 1.0f}, kObstacleLayer);
        trunk.shape = TownShape::Cylinder;
        float crown = mRandom.Range(2.5f, 4.5f);
        float green = mRandom.Range(0.35f, 0.55f);
        Add(batch, at + Vec3(0.0f, height + 0.3f * crown, 0.0f), Vec3(crown), Color{0.2f, green, 0.18f, 1.0f},
            TownShape::Sphere);
    }

    void Bench(int batch, const Vec3& at, float yaw)
    {
        Add(batch, at + Vec3(0.0f, 0.45f, 0.0f), Vec3(1.8f, 0.1f, 0.5f), Color{0.5f, 0.33f, 0.2f, 1.0f})
            .rotation = Yaw(yaw);
    }

    // Lamps along every side of a block, just inside the kerb, and a street sign at one corner.
    void Furniture(int batch, const Vec3& centre)
    {
        float edge = 0.5f * kBlock - kKerb - 0.6f;
        for (int k = -1; k <= 1; ++k)
        {
            float along = static_cast<float>(k) * 0.3f * kBlock;
            Lamp(batch, centre + Vec3(along, 0.15f, -edge));
            Lamp(batch, centre + Vec3(along, 0.15f, edge));
            Lamp(batch, centre + Vec3(-edge, 0.15f, along));
            Lamp(batch, centre + Vec3(edge, 0.15f, along));
        }
        Vec3 corner = centre + Vec3(-edge, 0.15f, -edge + 1.0f);
        Add(batch, corner + Vec3(0.0f, 1.4f, 0.0f), Vec3(0.08f, 2.8f, 0.08f), Color{0.3f, 0.3f, 0.32f, 1.0f});
        Add(batch, corner + Vec3(0.0f, 2.6f, 0.0f), Vec3(1.2f, 0.3f, 0.04f), Color{0.1f, 0.4f, 0.25f, 1.0f});
    }

    // A ring of pavement round a block whose middle is something else.
    void PavementRing(int batch, const Vec3& centre)
    {
        float outer = kBlock - 2.0f * kKerb;
        float middle = 0.5f * (outer - kPavement);
        for (float side : {-1.0f, 1.0f})
        {
            Solid(batch, centre + Vec3(0.0f, 0.075f, side * middle), Vec3(outer, 0.15f, kPavement),
                  kPavementGrey, kGroundLayer, "street");
            Solid(batch, centre + Vec3(side * middle, 0.075f, 0.0f),
                  Vec3(kPavement, 0.15f, outer - 2.0f * kPavement), kPavementGrey, kGroundLayer, "street");
        }
    }

    void Park(int batch, const Vec3& centre)
    {
        PavementRing(batch, centre);
        float inner = 0.5f * kBlock - kKerb - kPavement - 4.0f;
        int trees = 14 + mRandom.Below(10);
        for (int t = 0; t < trees; ++t)
            Tree(batch, centre + Vec3(mRandom.Range(-inner, inner), 0.0f, mRandom.Range(-inner, inner)));
        // A gravel path across the park with benches beside it.
        Add(batch, centre + Vec3(0.0f, 0.01f, 0.0f), Vec3(3.0f, 0.02f, 2.0f * inner + 8.0f),
            Color{0.7f, 0.65f, 0.55f, 1.0f});
        for (float z : {-0.5f * inner, 0.0f, 0.5f * inner})
            Bench(batch, centre + Vec3(2.5f, 0.0f, z), 90.0f);
    }

    // A dirt field with ramps, the riding block of the town.
    void DirtTrack(int batch, const Vec3& centre)
    {
        PavementRing(batch, centre);
        float inner = kBlock - 2.0f * (kKerb + kPavement);
        Solid(batch, centre + Vec3(0.0f, 0.02f, 0.0f), Vec3(inner, 0.04f, inner), kDirt, kGroundLayer,
              "dirt");
        const float ramps[][3] = {{-25.0f, -20.0f, 0.0f}, {20.0f, 10.0f, 90.0f}, {0.0f, 30.0f, 180.0f}};
        for (const auto& r : ramps)
        {
            TownPiece& ramp = Solid(batch, centre + Vec3(r[0], 0.3f, r[1]), Vec3(4.0f, 1.0f, 8.5f),
                                    Color{0.6f, 0.5f, 0.38f, 1.0f}, kGroundLayer, "dirt");
            ramp.rotation = Quaternion::Euler(-10.0f, r[2], 0.0f);
        }
    }

    // A building on a lot: a body (the collider) dressed as `archetype`, and sometimes a setback
    // tower (a collider too) dressed alike.
    void Building(int batch, const Vec3& at, float width, float depth, float height,
                  BuildingArchetype archetype)
    {
        const uint32_t variant = PlaceHash(at);
        const Color facade = kFacades[mRandom.Below(static_cast<int>(std::size(kFacades)))];
        const Color body = BodyColour(archetype, facade, variant);
        Solid(batch, at + Vec3(0.0f, 0.5f * height, 0.0f), Vec3(width, height, depth), body, kObstacleLayer);
        const bool tower = height > 24.0f && mRandom.Unit() < 0.5f;
        AddBuildingLook(mPlan.pieces, batch,
                        {.base = at, .width = width, .depth = depth, .height = height, .roofFree = !tower},
                        archetype, variant);
        if (!tower) return;
        const float towerHeight = mRandom.Range(8.0f, 20.0f);
        const Vec3 top = at + Vec3(0.0f, height, 0.0f);
        Solid(batch, top + Vec3(0.0f, 0.5f * towerHeight, 0.0f),
              Vec3(0.6f * width, towerHeight, 0.6f * depth), body, kObstacleLayer);
        AddBuildingLook(mPlan.pieces, batch,
                        {.base = top,
                         .width = 0.6f * width,
                         .depth = 0.6f * depth,
                         .height = towerHeight,
                         .street = false},
                        archetype, variant + 1u);
    }

    // Pavement over the whole block and a grid of lots, each with a building set back from it;
    // taller toward the middle of the town.
    void Buildings(int batch, const Vec3& centre)
    {
        float outer = kBlock - 2.0f * kKerb;
        Solid(batch, centre + Vec3(0.0f, 0.075f, 0.0f), Vec3(outer, 0.15f, outer), kPavementGrey,
              kGroundLayer, "street");
        int lots = 2 + mRandom.Below(2);
        float inner = outer - 2.0f * (kPavement + 1.0f);
        float lot = inner / static_cast<float>(lots);
        float fromMiddle = std::sqrt(centre.x * centre.x + centre.z * centre.z);
        float downtown = std::max(0.0f, 1.0f - fromMiddle / 600.0f);
        BlockArchetypes archetypes(lots, PlaceHash(centre));
        for (int a = 0; a < lots; ++a)
            for (int b = 0; b < lots; ++b)
            {
                float width = lot * mRandom.Range(0.6f, 0.92f);
                float depth = lot * mRandom.Range(0.6f, 0.92f);
                float height = mRandom.Range(8.0f, 22.0f) + downtown * mRandom.Range(10.0f, 45.0f);
                Vec3 at = centre + Vec3(-0.5f * inner + (static_cast<float>(a) + 0.5f) * lot, 0.15f,
                                        -0.5f * inner + (static_cast<float>(b) + 0.5f) * lot);
                Building(batch, at, width, depth, height, archetypes.Pick(a, b, height));
            }
    }

    void Block(int i, int j)
    {
        Vec3 centre(Junction(i) + 0.5f * kBlock, 0.0f, Junction(j) + 0.5f * kBlock);
        int batch = Batch("Block " + std::to_string(i) + "," + std::to_string(j));
        bool dirtTrack = i == 7 && j == 1;
        bool park = !dirtTrack && (mRandom.Unit() < 0.14f || (i == 2 && j == 6));
        if (dirtTrack)
            DirtTrack(batch, centre);
        else if (park)
            Park(batch, centre);
        else
            Buildings(batch, centre);
        Furniture(batch, centre);
    }

    // Zebra stripes across the street at every crossing of the lane graph.
    void Crossings()
    {
        int batch = Batch("Markings");
        const LaneGraph& graph = mPlan.lanes;
        for (const Crossing& crossing : graph.crossings)
        {
            const Sidewalk& a = graph.sidewalks[static_cast<size_t>(crossing.sidewalkA)];
            const Sidewalk& b = graph.sidewalks[static_cast<size_t>(crossing.sidewalkB)];
            Vec3 from = PointAlong(a.points, a.along, crossing.alongA);
            Vec3 to = PointAlong(b.points, b.along, crossing.alongB);
            Vec3 d = to - from;
            float length = std::sqrt(d.x * d.x + d.z * d.z);
            if (length < 1.0f) continue;
            Vec3 u(d.x / length, 0.0f, d.z / length);
            float yaw = std::atan2(u.x, u.z) * 180.0f / 3.14159265f;
            for (float s = -kKerb + 0.5f; s < kKerb; s += 1.0f)
            {
                Vec3 at = 0.5f * (from + to) + u * s;
                at.y = kStreetTop + 0.006f;
                Add(batch, at, Vec3(3.0f, 0.01f, 0.5f), kPaint).rotation = Yaw(yaw);
            }
        }
    }

    // Walls round the edge; across the river they reach down to its bed.
    void Barriers()
    {
        int batch = Batch("Barriers");
        const Color wall{0.6f, 0.36f, 0.3f, 1.0f};
        for (float side : {-1.0f, 1.0f})
        {
            Solid(batch, Vec3(side * kEdge, 0.5f, 0.0f), Vec3(1.0f, 8.0f, 2.0f * kEdge + 1.0f), wall,
                  kObstacleLayer);
            Solid(batch, Vec3(0.0f, 0.5f, side * kEdge), Vec3(2.0f * kEdge + 1.0f, 8.0f, 1.0f), wall,
                  kObstacleLayer);
        }
    }
};

void Mix(uint64_t& hash, int64_t value)
{
    for (int k = 0; k < 8; ++k)
    {
        hash ^= static_cast<uint64_t>(value >> (8 * k)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
}

void Mix(uint64_t& hash, float value)
{
    Mix(hash, static_cast<int64_t>(std::llround(static_cast<double>(value) * 1000.0)));
}

void Mix(uint64_t& hash, const Vec3& v)
{
    Mix(hash, v.x);
    Mix(hash, v.y);
    Mix(hash, v.z);
}

} // namespace

TownPlan MakeTownPlan(uint64_t seed)
{
    TownPlan plan;
    PlanBuilder(plan, seed).Build();
    return plan;
}

uint64_t HashTownPlan(const TownPlan& plan)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const TownPiece& piece : plan.pieces)
    {
        Mix(hash, piece.centre);
        Mix(hash, piece.size);
        Mix(hash, Vec3(piece.rotation.x, piece.rotation.y, piece.rotation.z));
        Mix(hash, Vec3(piece.colour.r, piece.colour.g, piece.colour.b));
        Mix(hash, static_cast<int64_t>(piece.shape) * 1000 + piece.layer * 10 + (piece.solid ? 1 : 0));
        for (char c : piece.tag)
            Mix(hash, static_cast<int64_t>(c));
        Mix(hash, static_cast<int64_t>(piece.batch));
    }
    for (const TownWater& water : plan.water)
    {
        Mix(hash, water.centre);
        Mix(hash, water.size);
    }
    for (const Lane& lane : plan.lanes.lanes)
        for (const Vec3& point : lane.points)
            Mix(hash, point);
    return hash;
}

} // namespace game
