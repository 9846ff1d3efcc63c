#pragma once

// The town as data: every piece of geometry the scene builder turns into objects, grouped into
// the batches the renderer draws, and the lane graph the traffic drives. Generated from a seed
// that is a constant of the builder, so every player rides the same town.

#include "platform/math/Types.h"
#include "platform/traffic/GridLaneGraph.h"
#include "platform/traffic/LaneGraph.h"
#include "scenes/RoadNetwork.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game
{

enum class TownShape : uint8_t
{
    Box,
    Cylinder,
    Sphere,
    Prism, // triangular section across X: base along Z on the bottom, ridge along X on top
};

// The sides a Cylinder piece is drawn with (its first corner on +Z); solids that follow a drawn
// cylinder use the same polygon.
inline constexpr int kTownCylinderSides = 10;

// One piece: a shape sized by `size` (full extents), turned by `rotation`, drawn in `colour`
// as part of batch `batch`. A solid piece also gets a box collider on `layer` with `tag`.
struct TownPiece
{
    eng::Vec3 centre{0.0f};
    eng::Vec3 size{1.0f};
    eng::Quat rotation = eng::QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f);
    eng::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    TownShape shape = TownShape::Box;
    bool solid = false;
    int layer = 0;
    std::string tag;
    int batch = 0;
};

// A volume tagged "Water": the trigger's box (world axes).
struct TownWater
{
    eng::Vec3 centre{0.0f};
    eng::Vec3 size{1.0f};
};

// A stretch of road over the water: the deck's top and its extent on the ground plane.
struct TownBridge
{
    eng::Vec3 centre{0.0f}; // y is the deck's top
    eng::Vec3 size{1.0f};
};

struct TownPlan
{
    eng::GridSpec grid;
    float streetHalfWidth = 4.5f;
    float halfExtent = 0.0f; // m from the centre to the barrier at each edge
    std::vector<std::string> batchNames;
    std::vector<TownPiece> pieces;
    std::vector<TownWater> water;
    std::vector<TownBridge> bridges;
    eng::LaneGraph lanes;
    std::vector<uint8_t> laneFeatures;        // per lane: LaneFeature bits
    std::vector<SignalHeadPlace> signalHeads; // one per signalled approach
    std::vector<eng::Vec3> roundabouts;       // their centres
};

// The seed every build of the town uses.
inline constexpr uint64_t kTownSeed = 0x6d6f746f72746f77ull;

// The town for `seed` (the game always passes kTownSeed; tests may vary it).
TownPlan MakeTownPlan(uint64_t seed = kTownSeed);

// A hash of every piece, water volume, bridge and lane point, to the millimetre: equal plans
// hash equal, and any moved, resized, recoloured or retagged piece changes it.
uint64_t HashTownPlan(const TownPlan& plan);

} // namespace game
