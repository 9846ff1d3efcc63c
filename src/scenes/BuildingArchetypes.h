#pragma once

// The look of the town's buildings. The plan keeps each building's solid body (its collider)
// and adds the pieces of one archetype round it: shopfronts, windows, balconies, roofs. Every
// piece joins the block's batch, so a block still draws as one mesh.

#include "scenes/TownPlan.h"

namespace eng
{
class MeshBuilder;
}

#include <cstdint>
#include <vector>

namespace game
{

enum class BuildingArchetype : uint8_t
{
    ShopRow,    // shopfronts with awnings under window bands, a cornice
    Apartments, // balconies on every floor, a roof tank
    Offices,    // tall glass bands between thin spandrels, vertical fins, roof plant
    Houses,     // a terrace of narrow houses with pitched roofs, doors and chimneys
    Warehouse,  // ribbed walls, roller doors, a saw-tooth roof
};

// A building's solid volume: its base centre on the ground and its full extents.
struct BuildingLot
{
    eng::Vec3 base{0.0f};
    float width = 10.0f; // along X
    float depth = 10.0f; // along Z
    float height = 10.0f;
    bool street = true;   // the volume stands on the ground (shopfronts, doors), not on a roof
    bool roofFree = true; // nothing stands on its roof, so roof details may
};

// Chooses the archetypes of one block's lots, visited row by row (a outer, b inner): each suits
// its lot's height and differs from the lots beside it already chosen, so no two neighbours match.
class BlockArchetypes
{
public:
    BlockArchetypes(int lotsPerSide, uint32_t salt);
    BuildingArchetype Pick(int a, int b, float height);

private:
    int mLots;
    uint32_t mSalt;
    std::vector<int> mChosen; // archetype per lot, -1 until chosen
};

// The archetypes that suit a building `height` m tall, in preference order.
std::vector<BuildingArchetype> ArchetypesFor(float height);

// The colour of the body of an `archetype` building whose plan colour is `facade`.
eng::Color BodyColour(BuildingArchetype archetype, const eng::Color& facade, uint32_t variant);

// Appends the look's pieces (none solid) for `lot` to `pieces`, in batch `batch`; `variant`
// picks colours and spacings within the archetype.
void AddBuildingLook(std::vector<TownPiece>& pieces, int batch, const BuildingLot& lot,
                     BuildingArchetype archetype, uint32_t variant);

// Draws `pieces` into `shapes` as the town's batches would (for stages outside the town).
void AddPiecesTo(eng::MeshBuilder& shapes, const std::vector<TownPiece>& pieces);

// A hash of a position to the decimetre, for looks that must not draw on the plan's random stream.
uint32_t PlaceHash(const eng::Vec3& at);

} // namespace game
