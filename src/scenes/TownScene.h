#pragma once

#include "platform/engine/GameObject.h"
#include "scenes/TownPlan.h"

namespace eng
{
class TrafficNetwork;
}

namespace game
{

// What the town's builder made: the root "Town", the traffic network on it, and the traffic
// spawner (inactive until the level's HUD starts the ride).
struct TownScene
{
    eng::GameObject* root = nullptr;
    eng::TrafficNetwork* network = nullptr;
    eng::GameObject* trafficSpawner = nullptr;
};

// Turns `plan` into scene objects: one merged mesh per batch (so a frame draws a batch per block,
// not a piece), a box collider per solid piece, the "Water" triggers, the signal heads and the
// traffic spawner.
TownScene BuildTown(const TownPlan& plan);

} // namespace game
