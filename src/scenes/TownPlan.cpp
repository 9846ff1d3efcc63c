/*
 * Turns a seed into the description of a whole town and reduces such a description to one number
 * for comparison. MakeTownPlan runs a PlanBuilder once over an empty plan; each build step opens
 * named batches and appends coloured pieces to one list, and some steps add water and bridge
 * records as well. The lane graph is laid down part way through and read back later, when the
 * crossings are painted. Roads and lanes are placed without the random stream, which only trees,
 * parks and buildings draw from, in build order. HashTownPlan then walks the pieces, water and
 * lane points in their stored order.
 */
#include "scenes/TownPlan.h"

#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "scenes/BuildingArchetypes.h"
#include "scenes/TownLayout.h"
#include "scenes/TownRandom.h"
#include "scenes/TownRoads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace game
{

using namespace eng;
using namespace town;

namespace
{
constexpr int kGroundLayer = layers::Ground;
constexpr int kObstacleLayer = layers::Obstacle;
constexpr float kWaterTop = -1.0f; // m, the river's surface (and its trigger's top)
constexpr float kRiverBed = -3.0f; // m, top of the ground under the water

const Color kAsphalt{0.23f, 0.23f, 0.25f, 1.0f};
const Color kPavementGrey{0.62f, 0.61f, 0.58f, 1.0f};
const Color kGrass{0.33f, 0.52f, 0.25f, 1.0f};
const Color kDirtColor{0.5f, 0.38f, 0.25f, 1.0f};
const Color kWaterBlue{0.16f, 0.38f, 0.62f, 1.0f};
const Color kBed{0.35f, 0.32f, 0.26f, 1.0f};
const Color kConcrete{0.7f, 0.69f, 0.66f, 1.0f};
const Color kPaint{0.92f, 0.9f, 0.8f, 1.0f};
const Color kFacades[] = {{0.78f, 0.72f, 0.62f, 1.0f}, {0.66f, 0.42f, 0.34f, 1.0f},
                          {0.85f, 0.84f, 0.8f, 1.0f},  {0.55f, 0.58f, 0.62f, 1.0f},
                          {0.72f, 0.62f, 0.45f, 1.0f}, {0.5f, 0.45f, 0.42f, 1.0f},
                          {0.8f, 0.76f, 0.68f, 1.0f},  {0.62f, 0.68f, 0.6f, 1.0f}};

// Headings here come from atan2(x, z), so 0 degrees faces +z and 90 faces +x. A piece that should
// follow a direction has its length in size.z.
Quat Yaw(float degrees)
{
    return Quaternion::Euler(0.0f, degrees, 0.0f);
}

// A rectangle on the ground in world metres. The overlap and cutting code compares edges directly,
// so x0 must not exceed x1, nor z0 exceed z1.
struct Rect
{
    float x0, z0, x1, z1;
};

// A block between its four streets' kerbs, and the square cut from the corner at a roundabout
// (left as grass) so that the roundabout's road has room.
struct BlockArea
{
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    bool notched = false;
    Rect notch{0.0f, 0.0f, 0.0f, 0.0f};

    Vec3 Centre() const { return Vec3(0.5f * (x0 + x1), 0.0f, 0.5f * (z0 + z1)); }

    // (cx, cz) is the roundabout's centre, which lies outside the block, so the square grows from
    // there towards the block on each axis. With x0 = 10, cx = 0 and reach = 20 the notch covers x
    // from 0 to 20 and takes 10 m off the block. There is room for one notch only: a second call
    // replaces the first.
    void SetNotch(float cx, float cz, float reach)
    {
        notched = true;
        notch = {std::min(cx, cx + (cx < x0 ? reach : -reach)), std::min(cz, cz + (cz < z0 ? reach : -reach)),
                 std::max(cx, cx + (cx < x0 ? reach : -reach)),
                 std::max(cz, cz + (cz < z0 ? reach : -reach))};
    }

    // `margin` widens the notch on all sides, which keeps objects clear of its edge as well as out
    // of it. The comparisons are strict, so a rectangle that just touches the notch does not
    // overlap, and a block without a notch overlaps nothing.
    bool Overlaps(const Rect& r, float margin) const
    {
        return notched && r.x0 < notch.x1 + margin && r.x1 > notch.x0 - margin && r.z0 < notch.z1 + margin &&
               r.z1 > notch.z0 - margin;
    }

    // A point is tested as a rectangle of no size, so it shares the margin rule of Overlaps.
    bool InNotch(const Vec3& p, float margin) const { return Overlaps(Rect{p.x, p.z, p.x, p.z}, margin); }

    // `r` less the notch: up to four rectangles.
    std::vector<Rect> LessNotch(const Rect& r) const
    {
        // Takes the full-depth strips left and right of the notch first, then what remains in
        // front of and behind it between them, so the pieces never overlap. For r = 0..10 by 0..10
        // and a notch of -5..3 by -5..4 the result is {3, 0, 10, 10} and {0, 4, 3, 10}: 70 + 18 =
        // 88 square metres, which is 100 less the 12 cut away. A rectangle wholly inside the notch
        // gives an empty list.
        if (!Overlaps(r, 0.0f)) return {r};
        std::vector<Rect> pieces;
        const Rect& n = notch;
        if (r.x0 < n.x0) pieces.push_back({r.x0, r.z0, n.x0, r.z1});
        if (r.x1 > n.x1) pieces.push_back({n.x1, r.z0, r.x1, r.z1});
        float left = std::max(r.x0, n.x0), right = std::min(r.x1, n.x1);
        if (r.z0 < n.z0) pieces.push_back({left, r.z0, right, n.z0});
        if (r.z1 > n.z1) pieces.push_back({left, n.z1, right, r.z1});
        return pieces;
    }
};

// Fills a plan it does not own, so the plan must outlive the builder. Build appends to the plan's
// lists without clearing them and is meant to run once per plan.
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
        Ground();
        River();
        // Has to come before Crossings, which reads the sidewalks and crossings of the graph made
        // here. It is not given the random stream, so moving it among the other steps does not
        // change what they draw.
        BuildTownLanes(mPlan);
        Streets();
        Avenues();
        Roundabouts();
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
    // One stream serves the avenue trees, then the island trees, then the blocks row by row. An
    // extra draw, or one taken away, therefore changes everything random that is built after it,
    // not just the piece at hand.
    TownRandom mRandom;

    // The returned index is what pieces store, so names may be appended but not reordered or
    // removed. Asking twice for the same name gives two separate batches.
    int Batch(const std::string& name)
    {
        mPlan.batchNames.push_back(name);
        return static_cast<int>(mPlan.batchNames.size()) - 1;
    }

    // The reference points into a growing vector: use it at once, because the next piece added may
    // move the storage and leave it dangling. Pieces made here directly are not marked solid;
    // Solid does that.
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

    // Surfaces that are ridden or walked on use the ground layer and carry a tag naming the
    // surface; walls, railings, trunks and buildings use the obstacle layer and pass no tag. The
    // warning about Add's returned reference holds here too.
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
        // The river takes the gap between the far pavements of the two streets beside it. River
        // and Bridge work out the same two edges for themselves, so a change here must be made
        // there as well, or gaps open along the banks.
        float riverSouth = Junction(static_cast<int>(kRiverRow)) + kKerb + kPavement;
        float riverNorth = Junction(static_cast<int>(kRiverRow) + 1) - kKerb - kPavement;
        float southDepth = riverSouth + kEdge;
        float northDepth = kEdge - riverNorth;
        // The slab runs from the south edge of the town to the river. With kEdge = 400 and
        // riverSouth = 50 it is 450 deep and centred on z = -175, covering -400 to 50.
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
        // Only drawn. The box is 1 cm thick and lowered by half of that, so its top lies exactly
        // at kWaterTop, level with the top of the trigger volume added next.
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
        // The carriageway is not made here: the column's long slab or the ring's segments already
        // run across the river and carry the traffic. This adds the walkways, railings and
        // underside, and records the bridge.
        float south = Junction(static_cast<int>(kRiverRow)) + kKerb + kPavement;
        float north = Junction(static_cast<int>(kRiverRow) + 1) - kKerb - kPavement;
        float middle = 0.5f * (south + north);
        // The extra metre makes the railings and the underside overlap each bank by 0.5 m, so no
        // gap shows at the ends.
        float span = north - south + 1.0f;
        // The walkways reach on over the banks to the streets there, where the walkers cross.
        float walkSpan =
            (Junction(kRiverRow + 1) - RowKerb(kRiverRow + 1)) - (Junction(kRiverRow) + RowKerb(kRiverRow));
        for (float side : {-1.0f, 1.0f})
        {
            float walk = x + side * (halfWidth + 0.5f * kPavement);
            Solid(batch, Vec3(walk, 0.5f * kPavementTop, middle), Vec3(kPavement, kPavementTop, walkSpan),
                  kPavementGrey, kGroundLayer, "street");
            // 0.2 m thick and centred 0.1 m in from the rim, so the outer face is flush with the
            // walkway's edge. It stands from y = 0.15 to 1.25.
            Solid(batch, Vec3(x + side * (halfWidth + kPavement - 0.1f), 0.7f, middle),
                  Vec3(0.2f, 1.1f, span), kConcrete, kObstacleLayer);
        }
        // The deck's underside, seen from the banks; it stays above the water's surface.
        Add(batch, Vec3(x, -0.4f, middle), Vec3(2.0f * (halfWidth + kPavement), 0.8f, span), kConcrete);
        // The recorded box has no height: `top` is the road surface, and callers pass the height
        // their own slab reaches. The columns lie 2 mm above kStreetTop, the ring exactly at it.
        mPlan.bridges.push_back(TownBridge{.centre = Vec3(x, top, middle),
                                           .size = Vec3(2.0f * (halfWidth + kPavement), 0.0f, span)});
    }

    void Streets()
    {
        int batch = Batch("Streets");
        // The long slabs are centred on 0, which fits only while the junctions are spread evenly
        // about the origin. The kerb width added at each end fills the outermost junctions out to
        // their far kerbs.
        float span = Junction(kJunctions - 1) - Junction(0) + 2.0f * kKerb;
        for (int j = 0; j < kJunctions; ++j)
            Solid(batch, Vec3(0.0f, kStreetTop - 0.01f, Junction(j)), Vec3(span, 0.02f, 2.0f * RowKerb(j)),
                  kAsphalt, kGroundLayer, "street");
        for (int i = 0; i < kJunctions; ++i)
        {
            // Raised 2 mm above the rows. Where a column crosses a row, two tops at the same
            // height would flicker against each other.
            Solid(batch, Vec3(Junction(i), kStreetTop - 0.008f, 0.0f),
                  Vec3(2.0f * ColumnKerb(i), 0.02f, span), kAsphalt, kGroundLayer, "street");
            Bridge(batch, Junction(i), ColumnKerb(i), kStreetTop + 0.002f);
        }
        // Roads out to the ring from the ends of the outer and middle streets.
        float reach = kRing - Junction(kJunctions - 1) - kKerb;
        // The middle of a road that starts at the outer street's kerb and ends on the ring's
        // centre line. With the last junction at 300, kKerb = 6 and kRing = 360, the reach is 54
        // and the middle 333, covering 306 to 360.
        float from = Junction(kJunctions - 1) + kKerb + 0.5f * reach;
        for (int index : kRingJoins)
            for (float side : {-1.0f, 1.0f})
            {
                Solid(batch, Vec3(side * from, kStreetTop - 0.01f, Junction(index)),
                      Vec3(reach, 0.02f, 2.0f * kKerb), kAsphalt, kGroundLayer, "street");
                Solid(batch, Vec3(Junction(index), kStreetTop - 0.01f, side * from),
                      Vec3(2.0f * kKerb, 0.02f, reach), kAsphalt, kGroundLayer, "street");
                // Give-way dashes across the half that enters the ring.
                float line = side * (kRing - kRingHalf - 0.4f);
                // Half-metre dashes with half-metre gaps. The signs differ between the two axes
                // because traffic keeps right: heading +x its half lies towards -z, heading +z
                // towards +x, and `side` turns both round for the opposite end of town.
                for (float s = 0.5f; s < kKerb; s += 1.0f)
                {
                    Add(batch, Vec3(line, kStreetTop + 0.006f, Junction(index) - side * s),
                        Vec3(0.3f, 0.01f, 0.5f), kPaint);
                    Add(batch, Vec3(Junction(index) + side * s, kStreetTop + 0.006f, line),
                        Vec3(0.5f, 0.01f, 0.3f), kPaint);
                }
            }
    }

    // A raised median down the middle of each avenue between its junctions, with trees on it
    // (none over the river) and lane lines either side.
    void Avenues()
    {
        int batch = Batch("Avenues");
        const Color kerbGrass{0.36f, 0.5f, 0.28f, 1.0f};
        for (int k = 0; k + 1 < kJunctions; ++k)
        {
            bool overRiver = k == kRiverRow;
            for (bool row : {true, false})
            {
                // k counts gaps between junctions, along x for the row avenue and along z for the
                // column avenue. The fixed index therefore changes places between the two calls.
                bool roundFrom = row ? IsRoundabout(k, kAvenueRow) : IsRoundabout(kAvenueColumn, k);
                bool roundTo = row ? IsRoundabout(k + 1, kAvenueRow) : IsRoundabout(kAvenueColumn, k + 1);
                // From the stop lines (or the roundabout's edge) at either end.
                float start = Junction(k) + (roundFrom ? kRoundaboutOuter : kAvenueKerb + 1.5f);
                float end = Junction(k + 1) - (roundTo ? kRoundaboutOuter : kAvenueKerb + 1.5f);
                float middle = 0.5f * (start + end);
                float length = end - start;
                float line = row ? Junction(kAvenueRow) : Junction(kAvenueColumn);
                Vec3 centre = row ? Vec3(middle, 0.09f, line) : Vec3(line, 0.09f, middle);
                Vec3 size = row ? Vec3(length, 0.15f, 2.0f * kAvenueMedian)
                                : Vec3(2.0f * kAvenueMedian, 0.15f, length);
                Solid(batch, centre, size, kerbGrass, kGroundLayer, "street");
                for (float side : {-1.0f, 1.0f})
                {
                    float offset = side * (kAvenueMedian + 3.0f);
                    Vec3 at = row ? Vec3(middle, kStreetTop + 0.006f, line + offset)
                                  : Vec3(line + offset, kStreetTop + 0.006f, middle);
                    Add(batch, at, row ? Vec3(length, 0.01f, 0.15f) : Vec3(0.15f, 0.01f, length), kPaint);
                }
                if (overRiver) continue;
                // The first tree stands 8 m from the start, the rest follow every 16 m, and none
                // comes within 4 m of the end. A stretch running from 0 to 60 gets trees at 8, 24,
                // 40; one at 56 is refused because 56 is not below 56.
                for (float t = start + 8.0f; t < end - 4.0f; t += 16.0f)
                    Tree(batch, row ? Vec3(t, 0.15f, line) : Vec3(line, 0.15f, t));
            }
        }
    }

    // The island's solid: the same ten-sided prism the cylinder is drawn as, made of five boxes
    // through its middle, box k spanning the pair of opposite sides whose normal is at
    // 18 + 36k degrees; together they cover the prism exactly and reach nowhere past it.
    void IslandColliders(int batch, const Vec3& at)
    {
        // Opposite sides are paired, so this needs an even number of sides. For ten sides `half`
        // is 18 degrees; an island of radius 10 gives boxes about 6.18 wide and 19.02 deep, turned
        // to 18, 54, 90, 126 and 162 degrees. Tying the count to kTownCylinderSides keeps the
        // solid and the drawn shape together.
        constexpr int kSides = kTownCylinderSides;
        const float half = std::numbers::pi_v<float> / float(kSides);
        const float apothem = kRoundaboutIsland * std::cos(half);
        const float halfSide = kRoundaboutIsland * std::sin(half);
        for (int k = 0; k < kSides / 2; ++k)
            Solid(batch, Vec3(at.x, 0.1f, at.z), Vec3(2.0f * halfSide, 0.2f, 2.0f * apothem), kConcrete,
                  kGroundLayer, "grass")
                .rotation = Yaw(180.0f / float(kSides) * float(2 * k + 1));
    }

    // Each roundabout: a disc of road over the junction, a raised grass island with a tree and
    // a low kerb round it, and a give-way line at each entry.
    void Roundabouts()
    {
        int batch = Batch("Roundabouts");
        for (const GridJunction& junction : kRoundabouts)
        {
            const Vec3 at(Junction(junction.i), 0.0f, Junction(junction.j));
            // The disc's top comes to 3 mm above kStreetTop, just over the columns at 2 mm, so it
            // hides the street surfaces crossing beneath it. It is drawn only and has no solid of
            // its own.
            Add(batch, Vec3(at.x, kStreetTop + 0.001f, at.z),
                Vec3(2.0f * kRoundaboutOuter, 0.004f, 2.0f * kRoundaboutOuter), kAsphalt,
                TownShape::Cylinder);
            Add(batch, Vec3(at.x, 0.1f, at.z), Vec3(2.0f * kRoundaboutIsland, 0.2f, 2.0f * kRoundaboutIsland),
                kConcrete, TownShape::Cylinder);
            // Narrower than the concrete by 0.3 m all round and 2 cm higher, which leaves the
            // concrete showing as a kerb.
            Add(batch, Vec3(at.x, 0.12f, at.z),
                Vec3(2.0f * kRoundaboutIsland - 0.6f, 0.2f, 2.0f * kRoundaboutIsland - 0.6f), kGrass,
                TownShape::Cylinder);
            IslandColliders(batch, at);
            Tree(batch, Vec3(at.x, 0.2f, at.z));
            for (int arm = 0; arm < 4; ++arm)
            {
                // Arms 0 to 3 point to +z, +x, -z and -x. Even arms therefore follow the column
                // street and odd arms the row, which decides whose kerb width bounds the dashes
                // below.
                float yaw = 90.0f * static_cast<float>(arm);
                Quat turn = Yaw(yaw);
                float radians = yaw * 3.14159265f / 180.0f;
                Vec3 out(std::sin(radians), 0.0f, std::cos(radians));
                Vec3 right(out.z, 0.0f, -out.x);
                // Dashes across the entry half of the arm, at the disc's edge.
                float kerb = arm % 2 == 0 ? ColumnKerb(junction.i) : RowKerb(junction.j);
                for (float s = 0.5f; s < kerb; s += 1.0f)
                {
                    // `right` is the right-hand side when leaving the roundabout. Traffic coming
                    // in faces the other way, so its half of the arm is at minus `right`.
                    Vec3 dash = at + out * (kRoundaboutOuter + 0.3f) - right * s;
                    dash.y = kStreetTop + 0.006f;
                    Add(batch, dash, Vec3(0.5f, 0.01f, 0.3f), kPaint).rotation = turn;
                }
            }
        }
    }

    void RingRoad()
    {
        int batch = Batch("Ring Road");
        std::vector<Vec3> line = TownRingLine();
        for (size_t k = 0; k < line.size(); ++k)
        {
            Vec3 a = line[k];
            // The remainder joins the last point back to the first, which closes the ring.
            Vec3 b = line[(k + 1) % line.size()];
            Vec3 d = b - a;
            float length = std::sqrt(d.x * d.x + d.z * d.z);
            // Coinciding points have no direction and would only add a stub the length of the
            // overlap.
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
        // Set before the crown is added, because adding it may move the vector and leave `trunk`
        // dangling.
        trunk.shape = TownShape::Cylinder;
        float crown = mRandom.Range(2.5f, 4.5f);
        float green = mRandom.Range(0.35f, 0.55f);
        // The crown has no collider; only the trunk stops a rider. Its centre sits less than half
        // its size above the trunk's top, so the two always join: a 4 m trunk with a 3 m crown
        // puts the centre at 4.9 m and the crown's underside at 3.4 m.
        Add(batch, at + Vec3(0.0f, height + 0.3f * crown, 0.0f), Vec3(crown), Color{0.2f, green, 0.18f, 1.0f},
            TownShape::Sphere);
    }

    void Bench(int batch, const Vec3& at, float yaw)
    {
        Add(batch, at + Vec3(0.0f, 0.45f, 0.0f), Vec3(1.8f, 0.1f, 0.5f), Color{0.5f, 0.33f, 0.2f, 1.0f})
            .rotation = Yaw(yaw);
    }

    // Lamps along every side of a block, just inside the kerb, and a street sign at one corner;
    // none on the grass cut away for a roundabout.
    void Furniture(int batch, const BlockArea& area)
    {
        Vec3 centre = area.Centre();
        float edgeX = 0.5f * (area.x1 - area.x0) - 0.6f;
        float edgeZ = 0.5f * (area.z1 - area.z0) - 0.6f;
        auto lamp = [&](const Vec3& at)
        {
            if (!area.InNotch(at, 1.0f)) Lamp(batch, at);
        };
        for (int k = -1; k <= 1; ++k)
        {
            float along = static_cast<float>(k) * 0.3f * kBlock;
            lamp(centre + Vec3(along, 0.15f, -edgeZ));
            lamp(centre + Vec3(along, 0.15f, edgeZ));
            lamp(centre + Vec3(-edgeX, 0.15f, along));
            lamp(centre + Vec3(edgeX, 0.15f, along));
        }
        Vec3 corner = centre + Vec3(-edgeX, 0.15f, -edgeZ + 1.0f);
        // Leaves the function, so anything added after this point is also skipped when the sign's
        // corner is cut away.
        if (area.InNotch(corner, 1.0f)) return;
        Add(batch, corner + Vec3(0.0f, 1.4f, 0.0f), Vec3(0.08f, 2.8f, 0.08f), Color{0.3f, 0.3f, 0.32f, 1.0f});
        Add(batch, corner + Vec3(0.0f, 2.6f, 0.0f), Vec3(1.2f, 0.3f, 0.04f), Color{0.1f, 0.4f, 0.25f, 1.0f});
    }

    // A flat solid slab over `rect`, less the block's notch.
    void Slab(int batch, const BlockArea& area, const Rect& rect, float top, float thickness,
              const Color& colour, const std::string& tag)
    {
        // `top` is the finished surface and the thickness goes down from it; equal values rest the
        // slab on the grass at y = 0. One solid is made for each piece left by the notch, possibly
        // none.
        for (const Rect& piece : area.LessNotch(rect))
            Solid(batch,
                  Vec3(0.5f * (piece.x0 + piece.x1), top - 0.5f * thickness, 0.5f * (piece.z0 + piece.z1)),
                  Vec3(piece.x1 - piece.x0, thickness, piece.z1 - piece.z0), colour, kGroundLayer, tag);
    }

    // A ring of pavement round a block whose middle is something else.
    void PavementRing(int batch, const BlockArea& area)
    {
        const float p = kPavement;
        // The first two strips run the full width and the other two stop short of them, so the
        // corners are covered once.
        const Rect sides[] = {{area.x0, area.z0, area.x1, area.z0 + p},
                              {area.x0, area.z1 - p, area.x1, area.z1},
                              {area.x0, area.z0 + p, area.x0 + p, area.z1 - p},
                              {area.x1 - p, area.z0 + p, area.x1, area.z1 - p}};
        for (const Rect& side : sides)
            Slab(batch, area, side, 0.15f, 0.15f, kPavementGrey, "street");
    }

    void Park(int batch, const BlockArea& area)
    {
        PavementRing(batch, area);
        Vec3 centre = area.Centre();
        float innerX = 0.5f * (area.x1 - area.x0) - kPavement - 4.0f;
        float innerZ = 0.5f * (area.z1 - area.z0) - kPavement - 4.0f;
        // Below(n) gives 0 to n - 1, so 14 to 23 places are tried. A place in or near the notch is
        // dropped rather than tried again, so a notched park can have fewer trees.
        int trees = 14 + mRandom.Below(10);
        for (int t = 0; t < trees; ++t)
        {
            Vec3 at = centre + Vec3(mRandom.Range(-innerX, innerX), 0.0f, mRandom.Range(-innerZ, innerZ));
            if (!area.InNotch(at, 2.0f)) Tree(batch, at);
        }
        // A gravel path across the park with benches beside it.
        Add(batch, centre + Vec3(0.0f, 0.01f, 0.0f), Vec3(3.0f, 0.02f, 2.0f * innerZ + 8.0f),
            Color{0.7f, 0.65f, 0.55f, 1.0f});
        for (float z : {-0.5f * innerZ, 0.0f, 0.5f * innerZ})
            Bench(batch, centre + Vec3(2.5f, 0.0f, z), 90.0f);
    }

    // A dirt field with ramps, the riding block of the town.
    void DirtTrack(int batch, const BlockArea& area)
    {
        PavementRing(batch, area);
        Vec3 centre = area.Centre();
        Slab(batch, area,
             {area.x0 + kPavement, area.z0 + kPavement, area.x1 - kPavement, area.z1 - kPavement}, 0.04f,
             0.04f, kDirtColor, "dirt");
        // Each row holds x and z offsets from the block's centre, then the heading in degrees.
        const float ramps[][3] = {{-25.0f, -20.0f, 0.0f}, {20.0f, 10.0f, 90.0f}, {0.0f, 30.0f, 180.0f}};
        for (const auto& r : ramps)
        {
            // The height and the ten-degree tilt belong together. For the ramp with no heading,
            // the top surface is about 0.79 m up at its centre and 0.74 m lower at one end, about
            // 0.05 m, nearly level with the dirt at 0.04 m. Raising the box or changing its length
            // or tilt alone leaves a step to ride up.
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
        // The look is varied by position, not by the random stream, so the variant itself uses up
        // no draw.
        const uint32_t variant = PlaceHash(at);
        const Color facade = kFacades[mRandom.Below(static_cast<int>(std::size(kFacades)))];
        const Color body = BodyColour(archetype, facade, variant);
        Solid(batch, at + Vec3(0.0f, 0.5f * height, 0.0f), Vec3(width, height, depth), body, kObstacleLayer);
        // The height is tested first, so a building of 24 m or less takes no draw here. Whether a
        // tower follows must be known before the look is added, because roofFree tells it whether
        // the roof is left open.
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
    // taller toward the middle of the town. A lot the roundabout's notch reaches stays empty.
    void Buildings(int batch, const BlockArea& area)
    {
        Slab(batch, area, {area.x0, area.z0, area.x1, area.z1}, 0.15f, 0.15f, kPavementGrey, "street");
        Vec3 centre = area.Centre();
        int lots = 2 + mRandom.Below(2);
        float innerX = area.x1 - area.x0 - 2.0f * (kPavement + 1.0f);
        float innerZ = area.z1 - area.z0 - 2.0f * (kPavement + 1.0f);
        float lotX = innerX / static_cast<float>(lots);
        float lotZ = innerZ / static_cast<float>(lots);
        float fromMiddle = std::sqrt(centre.x * centre.x + centre.z * centre.z);
        // Falls from 1 at the town's middle to 0 at 600 m and beyond. At 150 m it is 0.75, so
        // heights range from 8 + 7.5 = 15.5 m to 22 + 33.75 = 55.75 m; from 600 m outwards they
        // stay between 8 and 22 m.
        float downtown = std::max(0.0f, 1.0f - fromMiddle / 600.0f);
        BlockArchetypes archetypes(lots, PlaceHash(centre));
        for (int a = 0; a < lots; ++a)
            for (int b = 0; b < lots; ++b)
            {
                // At most 92 per cent of the lot is built on, so neighbours are kept apart by at
                // least 4 per cent of a lot on either side of the boundary.
                float width = lotX * mRandom.Range(0.6f, 0.92f);
                float depth = lotZ * mRandom.Range(0.6f, 0.92f);
                float height = mRandom.Range(8.0f, 22.0f) + downtown * mRandom.Range(10.0f, 45.0f);
                Vec3 at = centre + Vec3(-0.5f * innerX + (static_cast<float>(a) + 0.5f) * lotX, 0.15f,
                                        -0.5f * innerZ + (static_cast<float>(b) + 0.5f) * lotZ);
                Rect footprint{at.x - 0.5f * width, at.z - 0.5f * depth, at.x + 0.5f * width,
                               at.z + 0.5f * depth};
                // Size and height are drawn before this test, so a refused lot still uses those
                // draws and only skips the ones Building would make.
                if (area.Overlaps(footprint, 2.0f)) continue;
                Building(batch, at, width, depth, height, archetypes.Pick(a, b, height));
            }
    }

    void Block(int i, int j)
    {
        // Each side uses the kerb of its own street, so blocks beside an avenue are narrower than
        // the rest.
        BlockArea area{.x0 = Junction(i) + ColumnKerb(i),
                       .z0 = Junction(j) + RowKerb(j),
                       .x1 = Junction(i + 1) - ColumnKerb(i + 1),
                       .z1 = Junction(j + 1) - RowKerb(j + 1)};
        const GridJunction corners[] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        for (const GridJunction& c : corners)
            if (IsRoundabout(c.i, c.j)) area.SetNotch(Junction(c.i), Junction(c.j), kRoundaboutOuter + 1.0f);
        int batch = Batch("Block " + std::to_string(i) + "," + std::to_string(j));
        bool dirtTrack = i == kDirtBlock.i && j == kDirtBlock.j;
        // The dirt block takes no draw here. Every other block does, including the one that is a
        // park in any case, because the draw is the left side of the `or`; swapping the two would
        // shift all later blocks.
        bool park = !dirtTrack && (mRandom.Unit() < 0.14f || (i == 2 && j == 6));
        if (dirtTrack)
            DirtTrack(batch, area);
        else if (park)
            Park(batch, area);
        else
            Buildings(batch, area);
        Furniture(batch, area);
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
            // Also guards the divisions that follow against a length of zero.
            if (length < 1.0f) continue;
            Vec3 u(d.x / length, 0.0f, d.z / length);
            float yaw = std::atan2(u.x, u.z) * 180.0f / 3.14159265f;
            float half = 0.5f * length - 1.0f; // the sidewalks are a metre onto the pavement
            // A crossing of 14 m gives half = 6 and twelve stripes, from -5.5 to 5.5. Each stripe
            // is 3 m long across the walking direction and 0.5 m wide along it.
            for (float s = -half + 0.5f; s < half; s += 1.0f)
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
            // The box stands from y = -3.5 to 4.5, so its foot is below the top of the river bed.
            // The extra metre of length lets the 1 m thick walls meet fully at the corners.
            Solid(batch, Vec3(side * kEdge, 0.5f, 0.0f), Vec3(1.0f, 8.0f, 2.0f * kEdge + 1.0f), wall,
                  kObstacleLayer);
            Solid(batch, Vec3(0.0f, 0.5f, side * kEdge), Vec3(2.0f * kEdge + 1.0f, 8.0f, 1.0f), wall,
                  kObstacleLayer);
        }
    }
};

// FNV-1a over the eight bytes of the value, lowest first. Taking bytes by shifting, not from
// memory, makes the result independent of the machine's byte order. Callers cast their integers to
// int64_t, since a plain int would fit this overload and the float one equally well and would not
// compile.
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

// Order counts: the same pieces appended in another order give another number. Batch names, bridge
// records, the grid and the graph's sidewalks and crossings are not mixed in, so a change to those
// alone leaves the result as it was.
uint64_t HashTownPlan(const TownPlan& plan)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const TownPiece& piece : plan.pieces)
    {
        Mix(hash, piece.centre);
        Mix(hash, piece.size);
        Mix(hash, Vec3(piece.rotation.x, piece.rotation.y, piece.rotation.z));
        Mix(hash, Vec3(piece.colour.r, piece.colour.g, piece.colour.b));
        // Packs three fields into one number: shape 1 on layer 3 and solid gives 1031. The fields
        // stay apart while layers are between 0 and 99.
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
