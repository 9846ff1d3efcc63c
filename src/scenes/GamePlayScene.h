#pragma once

#include "platform/engine/GameObject.h"

#include <functional>
#include <vector>

namespace game
{

class Game_Manager;

// What the level scene's builder has laid out, handed to the content that later joins it.
struct GamePlayLayout
{
    eng::GameObject* ground = nullptr;        // flat ground, 2 km square, top at y = 0 (tag "grass")
    eng::GameObject* road = nullptr;          // straight road along +Z through the middle (tag "street")
    eng::GameObject* vehicles = nullptr;      // parent for the bikes
    eng::GameObject* spawnPoints = nullptr;   // 15 children, child i = level i + 1
    eng::GameObject* parkingPoints = nullptr; // 15 children, each holding its "EndPoint" object
    Game_Manager* manager = nullptr;          // fill manager->vehicleList in the garage's bike order
};

using GamePlayExtension = std::function<void(GamePlayLayout&)>;

// Content added to the level scene while it builds, in registration order, after the layout and
// before anything wakes: the bikes (into `vehicles` and the manager's vehicleList), meshes for
// the ground and road, the HUD. The list starts empty: the scene then has no bikes, and its
// ground, road and end triggers are colliders without anything drawn.
std::vector<GamePlayExtension>& GamePlayExtensions();

} // namespace game
