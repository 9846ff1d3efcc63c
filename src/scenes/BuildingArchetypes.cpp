/*
 * Turns a plain building lot into a list of coloured shapes that give it a recognisable style. A
 * height yields the styles that suit it, a per-block chooser picks one that differs from the
 * neighbouring lots, and the style's function then appends its pieces through a small helper bound
 * to that lot. A last step feeds the pieces to a mesh builder. The looks use no random state: the
 * same lot, style and variant give the same pieces.
 */
#include "scenes/BuildingArchetypes.h"

#include "platform/math/Quaternion.h"
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace game
{

using namespace eng;

namespace
{
constexpr float kHouseHeight = 13.0f; // m, the tallest building that may be a terrace or a shed
constexpr float kTowerHeight = 26.0f; // m, from here on a building is a tower

const Color kShopGlass{0.45f, 0.6f, 0.68f, 1.0f};
const Color kWindow{0.18f, 0.24f, 0.32f, 1.0f};
const Color kOfficeGlass{0.28f, 0.42f, 0.55f, 1.0f};
const Color kLobby{0.12f, 0.15f, 0.2f, 1.0f};
const Color kTrim{0.86f, 0.84f, 0.78f, 1.0f};
const Color kConcrete{0.7f, 0.69f, 0.66f, 1.0f};
const Color kRoof{0.3f, 0.29f, 0.28f, 1.0f};
const Color kDoor{0.25f, 0.16f, 0.1f, 1.0f};
const Color kRollerDoor{0.42f, 0.43f, 0.45f, 1.0f};
const Color kSkylight{0.75f, 0.82f, 0.85f, 1.0f};
const Color kAwnings[] = {{0.75f, 0.15f, 0.12f, 1.0f},
                          {0.1f, 0.45f, 0.3f, 1.0f},
                          {0.95f, 0.7f, 0.15f, 1.0f},
                          {0.15f, 0.3f, 0.65f, 1.0f},
                          {0.9f, 0.9f, 0.88f, 1.0f}};
const Color kSigns[] = {{0.12f, 0.12f, 0.14f, 1.0f}, {0.55f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.25f, 0.45f, 1.0f}};
const Color kHouseWalls[] = {{0.62f, 0.3f, 0.22f, 1.0f},
                             {0.88f, 0.84f, 0.72f, 1.0f},
                             {0.62f, 0.72f, 0.78f, 1.0f},
                             {0.68f, 0.74f, 0.6f, 1.0f},
                             {0.82f, 0.66f, 0.5f, 1.0f}};
const Color kHouseRoofs[] = {{0.28f, 0.3f, 0.34f, 1.0f}, {0.6f, 0.3f, 0.2f, 1.0f}};
const Color kShedWalls[] = {
    {0.45f, 0.52f, 0.5f, 1.0f}, {0.5f, 0.55f, 0.65f, 1.0f}, {0.6f, 0.42f, 0.32f, 1.0f}};
const Color kOfficeBodies[] = {
    {0.55f, 0.6f, 0.66f, 1.0f}, {0.75f, 0.74f, 0.7f, 1.0f}, {0.35f, 0.38f, 0.42f, 1.0f}};

// The array size is deduced and the variant is reduced by it, so any variant is a valid index:
// variant 7 in a palette of five gives entry 2.
template <size_t N>
const Color& Pick(const Color (&palette)[N], uint32_t variant)
{
    return palette[variant % N];
}

// Alpha is kept and nothing is clamped, so a factor above 1 suits only dark colours: 1.3 on the
// roof's 0.3 red gives 0.39.
Color Shade(const Color& c, float factor)
{
    return Color{c.r * factor, c.g * factor, c.b * factor, c.a};
}

// Adds pieces round one lot; y measured from the lot's base.
class LookBuilder
{
public:
    // The piece list and the lot are held by reference, so both must outlive the builder.
    // `AddBuildingLook` keeps one only for the length of a call.
    LookBuilder(std::vector<TownPiece>& pieces, int batch, const BuildingLot& lot)
        : mPieces(pieces), mBatch(batch), mLot(lot)
    {
    }

    // The default rotation is the identity, written in x, y, z, w order. The offset is from the
    // lot's base to the piece's centre, not to its underside.
    void Piece(const Vec3& offset, const Vec3& size, const Color& colour, TownShape shape = TownShape::Box,
               const Quat& rotation = QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f))
    {
        TownPiece piece;
        piece.centre = mLot.base + offset;
        piece.size = size;
        piece.colour = colour;
        piece.shape = shape;
        piece.rotation = rotation;
        piece.batch = mBatch;
        mPieces.push_back(piece);
    }

    // A band round all four walls from y0 to y1, `out` m proud of them.
    void Wrap(float y0, float y1, float out, const Color& colour)
    {
        // One box spans the whole lot instead of four strips. A 20 m wide lot with `out` at 0.05
        // gives a box 20.1 m wide. Where bands overlap in height, the one with the larger `out`
        // hides the other.
        Piece(Vec3(0.0f, 0.5f * (y0 + y1), 0.0f),
              Vec3(mLot.width + 2.0f * out, y1 - y0, mLot.depth + 2.0f * out), colour);
    }

    // Upright fins on all four walls about `spacing` apart, `proud` m out, from y0 to y1.
    void Fins(float y0, float y1, float spacing, float proud, float thickness, const Color& colour)
    {
        // Walls 0 and 1 run along X and face +Z and -Z; walls 2 and 3 run along Z and face +X and
        // -X.
        for (int wall = 0; wall < 4; ++wall)
        {
            const bool alongX = wall < 2;
            const float side = wall % 2 == 0 ? 1.0f : -1.0f;
            const float length = alongX ? mLot.width : mLot.depth;
            // Half of `proud` is added so that the fin's inner face lies on the wall.
            const float reach = 0.5f * (alongX ? mLot.depth : mLot.width) + 0.5f * proud;
            // Truncation makes the real gap at least `spacing` once a wall is that long: 20 m at 6
            // m gives 3 bays of 6.67 m. The loop below skips both ends, so the fins stand at -3.33
            // and 3.33 and the corners stay bare. A wall with a single bay gets none.
            const int count = std::max(1, static_cast<int>(length / spacing));
            for (int i = 1; i < count; ++i)
            {
                const float along =
                    -0.5f * length + length * static_cast<float>(i) / static_cast<float>(count);
                const Vec3 at = alongX ? Vec3(along, 0.5f * (y0 + y1), side * reach)
                                       : Vec3(side * reach, 0.5f * (y0 + y1), along);
                const Vec3 size = alongX ? Vec3(thickness, y1 - y0, proud) : Vec3(proud, y1 - y0, thickness);
                Piece(at, size, colour);
            }
        }
    }

    // A slab `reach` m deep along the whole of the two walls facing ±Z (or ±X), at height y.
    void Ledges(float y, float height, float reach, const Color& colour, bool facingZ)
    {
        // `y` is the slab's underside. Each slab is 1 m shorter than its wall, ending half a metre
        // before either corner.
        for (float side : {1.0f, -1.0f})
        {
            if (facingZ)
                Piece(Vec3(0.0f, y + 0.5f * height, side * (0.5f * mLot.depth + 0.5f * reach)),
                      Vec3(mLot.width - 1.0f, height, reach), colour);
            else
                Piece(Vec3(side * (0.5f * mLot.width + 0.5f * reach), y + 0.5f * height, 0.0f),
                      Vec3(reach, height, mLot.depth - 1.0f), colour);
        }
    }

    const BuildingLot& lot() const { return mLot; }

private:
    std::vector<TownPiece>& mPieces;
    int mBatch;
    const BuildingLot& mLot;
};

void RoofPlant(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    // The parapet is a solid box 0.6 m high, so the unit placed below, which spans 0.2 to 2.2 m
    // above the roof line, is partly sunk into it.
    b.Wrap(lot.height, lot.height + 0.6f, 0.0f, kConcrete);
    if (!lot.roofFree) return;
    const float x = (variant % 2 == 0 ? 0.2f : -0.2f) * lot.width;
    b.Piece(Vec3(x, lot.height + 1.2f, 0.1f * lot.depth), Vec3(3.0f, 2.0f, 2.5f), kConcrete);
}

void ShopRow(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    // Without a street front there is no shop storey, and the window rows start from the base.
    float upper = 0.0f;
    if (lot.street)
    {
        b.Wrap(0.3f, 3.4f, 0.05f, kShopGlass);
        b.Wrap(3.4f, 4.1f, 0.1f, Pick(kSigns, variant));
        // One awning per bay on every wall, sloping down and out from above the glass.
        for (int wall = 0; wall < 4; ++wall)
        {
            const bool alongX = wall < 2;
            const float side = wall % 2 == 0 ? 1.0f : -1.0f;
            const float length = alongX ? lot.width : lot.depth;
            // 0.65 is a little less than half the awning's 1.4 m depth, so the tilted inner edge
            // still reaches into the wall and leaves no gap.
            const float reach = 0.5f * (alongX ? lot.depth : lot.width) + 0.65f;
            const int bays = std::max(1, static_cast<int>(length / 6.0f));
            const float bay = length / static_cast<float>(bays);
            // The sign follows the wall's side so that the outer edge is the lower one on all four
            // walls; a fixed sign would tip two of them upwards.
            const Quat slope =
                Quaternion::Euler(alongX ? side * 18.0f : 0.0f, 0.0f, alongX ? 0.0f : -side * 18.0f);
            for (int i = 0; i < bays; ++i)
            {
                const float along = -0.5f * length + (static_cast<float>(i) + 0.5f) * bay;
                const Vec3 at = alongX ? Vec3(along, 3.15f, side * reach) : Vec3(side * reach, 3.15f, along);
                const Vec3 size = alongX ? Vec3(bay - 0.8f, 0.08f, 1.4f) : Vec3(1.4f, 0.08f, bay - 0.8f);
                b.Piece(at, size, Pick(kAwnings, variant + static_cast<uint32_t>(i + wall)), TownShape::Box,
                        slope);
            }
        }
        upper = 4.6f;
    }
    // A storey is added only if 2.6 m fits above its floor. At 12 m with a shop below, floors at
    // 4.6 and 7.8 get windows, while 11.0 would need 13.6 and is dropped.
    for (float floor = upper; floor + 2.6f < lot.height; floor += 3.2f)
        b.Wrap(floor + 0.7f, floor + 2.2f, 0.04f, kWindow);
    // The fins stand 0.08 m out against the glass's 0.04, so they cut each continuous band into
    // separate windows.
    b.Fins(upper, lot.height - 0.6f, 6.0f, 0.08f, 0.5f, Shade(kTrim, 0.9f));
    b.Wrap(lot.height - 0.6f, lot.height, 0.3f, kTrim); // cornice
    RoofPlant(b, variant);
}

void Apartments(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    // The lowest bit of the variant sets the balcony colour and the next bit sets their direction,
    // so variants 0 to 3 give all four combinations.
    const Color balcony = variant % 2 == 0 ? kTrim : Shade(kConcrete, 0.95f);
    float first = 0.0f;
    if (lot.street)
    {
        b.Wrap(0.3f, 3.0f, 0.06f, kLobby);
        first = 3.6f;
    }
    // The balconies face the walls along X or along Z, so neighbouring blocks turn differently.
    const bool facingZ = (variant / 2) % 2 == 0;
    for (float floor = first; floor + 2.4f < lot.height; floor += 3.0f)
    {
        b.Wrap(floor + 0.9f, floor + 2.3f, 0.04f, kWindow);
        // The slab is 1 m high and the glass starts at 0.9 m, so the balcony front hides the
        // lowest 0.1 m of the window on its two walls.
        b.Ledges(floor, 1.0f, 1.2f, balcony, facingZ);
    }
    b.Wrap(lot.height, lot.height + 0.9f, 0.0f, Shade(kConcrete, 0.9f)); // parapet
    if (lot.roofFree)
    {
        // The cylinder's underside is 0.9 m above the roof line, exactly the parapet's top; change
        // both together.
        b.Piece(Vec3(0.15f * lot.width, lot.height + 2.0f, -0.15f * lot.depth), Vec3(2.6f, 2.2f, 2.6f), kRoof,
                TownShape::Cylinder);
        b.Piece(Vec3(-0.2f * lot.width, lot.height + 1.6f, 0.1f * lot.depth), Vec3(3.5f, 3.0f, 3.0f),
                kConcrete);
    }
}

void Offices(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    float first = 0.0f;
    if (lot.street)
    {
        b.Wrap(0.2f, 4.4f, 0.1f, kLobby);
        b.Wrap(4.4f, 4.9f, 0.6f, Shade(kTrim, 0.7f)); // canopy round the lobby
        first = 4.9f;
    }
    // The glass is a single box for all storeys. The floor bands at 0.07 m and the fins at 0.35 m
    // stand further out and divide it into panes.
    b.Wrap(first, lot.height - 0.8f, 0.03f, kOfficeGlass);
    for (float floor = first + 3.4f; floor + 1.0f < lot.height; floor += 3.4f)
        b.Wrap(floor, floor + 0.55f, 0.07f, BodyColour(BuildingArchetype::Offices, kTrim, variant));
    b.Fins(first, lot.height - 0.8f, variant % 2 == 0 ? 4.5f : 6.0f, 0.35f, 0.2f, Shade(kTrim, 0.75f));
    // For offices `BodyColour` ignores the facade colour passed in, so the floor bands and this
    // cap match the body colour given for the same variant.
    b.Wrap(lot.height - 0.8f, lot.height + 0.4f, 0.05f,
           BodyColour(BuildingArchetype::Offices, kTrim, variant));
    if (lot.roofFree)
    {
        b.Piece(Vec3(0.0f, lot.height + 1.8f, 0.0f), Vec3(0.4f * lot.width, 3.0f, 0.4f * lot.depth),
                kConcrete);
        // The mast spans 3 to 13 m above the roof line, so its foot sits 0.3 m inside the block
        // below it.
        if (lot.height > 40.0f)
            b.Piece(Vec3(0.0f, lot.height + 8.0f, 0.0f), Vec3(0.3f, 10.0f, 0.3f), kRoof, TownShape::Cylinder);
    }
}

// A terrace along the lot's longer side: a house every 6-8 m, each its own wall colour, door,
// windows, pitched roof and chimney.
void Houses(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    const bool alongX = lot.width >= lot.depth;
    const float length = alongX ? lot.width : lot.depth;
    const float across = alongX ? lot.depth : lot.width;
    // The variant sets a target width of 6, 7 or 8 m, and rounding to whole houses sets the real
    // one: 30 m at a target of 7 gives 4 houses of 7.5 m. Short lots still get two.
    const int count =
        std::max(2, static_cast<int>(std::lround(length / (6.0f + static_cast<float>(variant % 3)))));
    const float house = length / static_cast<float>(count);
    // The roof height follows the depth, 3.6 m for 12 m, and is capped at 5 m from about 16.7 m
    // on.
    const float pitch = std::min(5.0f, 0.3f * across);
    const Quat turn = alongX ? QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f) : Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // These two map terrace directions (along, up, outward) to X and Z, so the code below is
    // written once. Boxes swap their sizes through `extent`; the prism keeps its own axes and
    // needs `turn` instead.
    auto place = [&](float along, float y, float out)
    { return alongX ? Vec3(along, y, out) : Vec3(out, y, along); };
    auto extent = [&](float l, float h, float a) { return alongX ? Vec3(l, h, a) : Vec3(a, h, l); };
    for (int i = 0; i < count; ++i)
    {
        // A step of 7 moves two places on in the five wall colours, so houses side by side differ.
        const uint32_t v = variant + static_cast<uint32_t>(i) * 7u;
        const float mid = -0.5f * length + (static_cast<float>(i) + 0.5f) * house;
        const Color wall = Pick(kHouseWalls, v);
        for (float side : {1.0f, -1.0f})
        {
            const float face = side * 0.5f * across;
            b.Piece(place(mid, 0.5f * lot.height, face + side * 0.03f),
                    extent(house - 0.12f, lot.height, 0.06f), wall);
            for (float floor = 0.9f; floor + 1.6f < lot.height; floor += 3.0f)
            {
                // Only the first row, at 0.9, on the positive side makes room for a door: its
                // window is narrower and shifts 0.22 of a house one way, while the door shifts as
                // far the other way.
                const bool door = side > 0.0f && floor < 1.0f;
                const float x = door ? mid + 0.22f * house : mid;
                b.Piece(place(x, floor + 0.75f, face + side * 0.08f),
                        extent(door ? 0.35f * house : 0.55f * house, 1.4f, 0.06f), kWindow);
            }
            if (side > 0.0f)
                b.Piece(place(mid - 0.22f * house, 1.05f, face + 0.09f), extent(1.0f, 2.1f, 0.08f), kDoor);
        }
        // The extra 0.8 m makes the roof overhang each long face by 0.4 m.
        b.Piece(place(mid, lot.height + 0.5f * pitch, 0.0f), Vec3(house - 0.05f, pitch, across + 0.8f),
                Pick(kHouseRoofs, v / 3u), TownShape::Prism, turn);
        b.Piece(place(mid + 0.35f * house, lot.height + pitch, 0.2f * across), Vec3(0.7f, 1.6f, 0.7f),
                Shade(Pick(kHouseWalls, v), 0.8f));
    }
}

// A shed: ribbed walls, roller doors on the walls facing ±Z, a band of roof lights and a
// saw-tooth roof.
void Warehouse(LookBuilder& b, uint32_t variant)
{
    const BuildingLot& lot = b.lot();
    // Same palette and variant as `BodyColour` uses for warehouses, so the ribs and door canopies
    // come out as darker shades of the shed's own colour.
    const Color wall = Pick(kShedWalls, variant);
    b.Fins(0.0f, lot.height, 4.0f, 0.15f, 0.25f, Shade(wall, 0.82f));
    b.Wrap(lot.height - 1.8f, lot.height - 0.9f, 0.05f, kSkylight);
    b.Wrap(0.0f, 0.6f, 0.08f, Shade(kConcrete, 0.8f)); // plinth
    // A door for each full 12 m of width, but at least one, centred in equal shares: 30 m gives
    // two, at -7.5 and 7.5.
    const int doors = std::max(1, static_cast<int>(lot.width / 12.0f));
    for (float side : {1.0f, -1.0f})
        for (int i = 0; i < doors; ++i)
        {
            const float x =
                -0.5f * lot.width + (static_cast<float>(i) + 0.5f) * lot.width / static_cast<float>(doors);
            const float z = side * (0.5f * lot.depth + 0.1f);
            b.Piece(Vec3(x, 2.4f, z), Vec3(4.5f, 4.8f, 0.12f), kRollerDoor);
            b.Piece(Vec3(x, 5.2f, z + side * 0.7f), Vec3(5.5f, 0.15f, 1.5f), Shade(wall, 0.7f));
        }
    if (!lot.roofFree) return;
    // Teeth are stretched to fill the depth exactly: 30 m gives 3 teeth of 10 m. Alternating
    // shades keep neighbouring teeth distinguishable.
    const int teeth = std::max(2, static_cast<int>(lot.depth / 8.0f));
    const float tooth = lot.depth / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i)
    {
        const float z = -0.5f * lot.depth + (static_cast<float>(i) + 0.5f) * tooth;
        b.Piece(Vec3(0.0f, lot.height + 1.0f, z), Vec3(lot.width, 2.0f, tooth),
                i % 2 == 0 ? kRoof : Shade(kRoof, 1.3f), TownShape::Prism);
    }
}
} // namespace

// Gives a repeatable number for a place. Coordinates are rounded to 0.1 m, so tiny float
// differences within a step don't change it, and height isn't used.
uint32_t PlaceHash(const Vec3& at)
{
    const auto x = static_cast<int32_t>(std::lround(at.x * 10.0f));
    const auto z = static_cast<int32_t>(std::lround(at.z * 10.0f));
    uint32_t h =
        static_cast<uint32_t>(x) * 0x9e3779b1u ^ (static_cast<uint32_t>(z) + 0x7f4a7c15u) * 0x85ebca6bu;
    // The shifts fold high bits into low ones, which matters when the result is reduced by a small
    // modulus.
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

std::vector<BuildingArchetype> ArchetypesFor(float height)
{
    using A = BuildingArchetype;
    // Both limits are exclusive: 12.9 m takes this list, 13 m the next and 26 m the last. The
    // order within a list matters too, as `BlockArchetypes::Pick` searches onwards from a starting
    // entry.
    if (height < kHouseHeight) return {A::Houses, A::ShopRow, A::Warehouse};
    if (height < kTowerHeight) return {A::ShopRow, A::Apartments, A::Offices};
    return {A::Offices, A::Apartments, A::ShopRow};
}

// A size below 1 becomes a single lot. -1 marks a lot not yet chosen. Members initialise in
// declaration order, so `mLots` has to be declared before `mChosen`, whose size is computed from
// it.
BlockArchetypes::BlockArchetypes(int lotsPerSide, uint32_t salt)
    : mLots(std::max(lotsPerSide, 1)), mSalt(salt), mChosen(static_cast<size_t>(mLots * mLots), -1)
{
}

// Picks a style for lot (a, b) and remembers it, so the result depends on the order of calls.
// Going through the block row by row leaves at most two neighbours decided. In another order three
// neighbours may use up all the options, and then the starting option is returned even though it
// repeats one.
BuildingArchetype BlockArchetypes::Pick(int a, int b, float height)
{
    // Places outside the block read as -1, the same as undecided, so edge lots simply have fewer
    // neighbours to avoid.
    const auto chosen = [this](int i, int j)
    { return i < 0 || j < 0 || i >= mLots || j >= mLots ? -1 : mChosen[static_cast<size_t>(i * mLots + j)]; };
    const std::vector<BuildingArchetype> options = ArchetypesFor(height);
    // With salt 4, lot (1, 2) gives 4 + 13 = 17, and 17 % 3 starts the search at entry 2.
    const size_t start = (mSalt + static_cast<uint32_t>(a * 3 + b * 5)) % options.size();
    // Three options and at most two neighbours chosen so far: one is always free.
    BuildingArchetype pick = options[start];
    for (size_t k = 0; k < options.size(); ++k)
    {
        const BuildingArchetype candidate = options[(start + k) % options.size()];
        const int c = static_cast<int>(candidate);
        if (c != chosen(a - 1, b) && c != chosen(a, b - 1) && c != chosen(a + 1, b) && c != chosen(a, b + 1))
        {
            pick = candidate;
            break;
        }
    }
    // A lot outside the block still gets a style, but it isn't stored and so doesn't influence
    // later picks.
    if (a >= 0 && b >= 0 && a < mLots && b < mLots)
        mChosen[static_cast<size_t>(a * mLots + b)] = static_cast<int>(pick);
    return pick;
}

// Offices and warehouses replace the facade colour with one from their own palette; the other
// styles keep it. Pass the same variant here and to `AddBuildingLook`, or body and trim will be
// coloured from different entries.
Color BodyColour(BuildingArchetype archetype, const Color& facade, uint32_t variant)
{
    switch (archetype)
    {
    case BuildingArchetype::Offices:
        return Pick(kOfficeBodies, variant);
    case BuildingArchetype::Warehouse:
        return Pick(kShedWalls, variant);
    case BuildingArchetype::ShopRow:
    case BuildingArchetype::Apartments:
    case BuildingArchetype::Houses:
        break;
    }
    return facade;
}

// Only appends, so pieces of several lots can gather in one list, each stamped with its lot's
// `batch`.
void AddBuildingLook(std::vector<TownPiece>& pieces, int batch, const BuildingLot& lot,
                     BuildingArchetype archetype, uint32_t variant)
{
    LookBuilder b(pieces, batch, lot);
    switch (archetype)
    {
    case BuildingArchetype::ShopRow:
        ShopRow(b, variant);
        break;
    case BuildingArchetype::Apartments:
        Apartments(b, variant);
        break;
    case BuildingArchetype::Offices:
        Offices(b, variant);
        break;
    case BuildingArchetype::Houses:
        Houses(b, variant);
        break;
    case BuildingArchetype::Warehouse:
        Warehouse(b, variant);
        break;
    }
}

// Pieces are added in list order and `batch` isn't looked at, so a caller wanting separate meshes
// has to split the list first.
void AddPiecesTo(MeshBuilder& shapes, const std::vector<TownPiece>& pieces)
{
    for (const TownPiece& piece : pieces)
    {
        switch (piece.shape)
        {
        case TownShape::Box:
            shapes.Box(piece.centre, piece.size, piece.colour, piece.rotation);
            break;
        case TownShape::Prism:
            shapes.Prism(piece.centre, piece.size, piece.colour, piece.rotation);
            break;
        case TownShape::Sphere:
            // `size` holds full extents, while `Ball` is given half of them.
            shapes.Ball(piece.centre, 0.5f * piece.size, piece.colour, piece.rotation);
            break;
        case TownShape::Cylinder:
        {
            // `Tube` takes two end points instead of a rotation, so the half-height vector is
            // rotated and applied both ways from the centre. The radius comes from `size.x` alone;
            // `size.z` has no effect on a cylinder.
            const Vec3 half = Quaternion::Rotate(piece.rotation, Vec3(0.0f, 0.5f * piece.size.y, 0.0f));
            shapes.Tube(piece.centre - half, piece.centre + half, 0.5f * piece.size.x, piece.colour, 12);
            break;
        }
        }
    }
}

} // namespace game
