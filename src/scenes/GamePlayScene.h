#pragma once

#include "platform/engine/GameObject.h"

namespace game
{

class BikeCamera;
class Game_Manager;

// What the level scene's builder has laid out, slice by slice, for the slices after it.
struct GamePlayLayout
{
    eng::GameObject* ground = nullptr;         // flat ground, 2 km square, top at y = 0 (tag "grass")
    eng::GameObject* road = nullptr;           // straight road along +Z through the middle (tag "street")
    eng::GameObject* vehicles = nullptr;       // parent for the bikes
    eng::GameObject* spawnPoints = nullptr;    // 15 children, child i = level i + 1
    eng::GameObject* parkingPoints = nullptr;  // 15 children, each a bay and its "EndPoint" trigger
    Game_Manager* manager = nullptr;           // fill manager->vehicleList in the garage's bike order
    BikeCamera* camera = nullptr;              // the main camera's follow script
    eng::GameObject* trafficSpawner = nullptr; // inactive until the HUD starts the ride
};

} // namespace game
