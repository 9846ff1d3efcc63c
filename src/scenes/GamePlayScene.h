#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

#include <functional>
#include <memory>
#include <vector>

namespace game
{

class BikeCamera;
class Game_Manager;
struct RoadSpot;

// What the level scene's builder has laid out, slice by slice, for the slices after it.
struct GamePlayLayout
{
    eng::GameObject* ground = nullptr;         // the riding world's root, its ground's top at y = 0
    eng::GameObject* vehicles = nullptr;       // parent for the bikes
    eng::GameObject* spawnPoints = nullptr;    // 15 children, child i = level i + 1
    eng::GameObject* parkingPoints = nullptr;  // 15 children, each a bay and its "EndPoint" trigger
    Game_Manager* manager = nullptr;           // fill manager->vehicleList in the garage's bike order
    BikeCamera* camera = nullptr;              // the main camera's follow script
    eng::GameObject* trafficSpawner = nullptr; // inactive until the HUD starts the ride
    std::shared_ptr<const std::vector<RoadSpot>> roadSpots; // where a fallen bike is put back
};

// What a level scene rides on: the ground and roads, the spawn and parking holders, the traffic
// spawner and the road spots, laid out in `layout`.
using LevelGround = std::function<void(GamePlayLayout& layout)>;

// A level scene on `ground`: the manager, the garage's bikes (with the riding-test track beside
// the road when `testTrack`), daylight, the follow camera and the HUD.
void BuildLevelScene(eng::SceneBuild& build, LevelGround ground, bool testTrack);

// The proving ground's ground: a straight road on flat grass with a pond, walled in, and a small
// street grid beside it.
void BuildProvingGroundContent(GamePlayLayout& layout);

// The town's ground: the generated town and its fifteen levels.
void BuildTownContent(GamePlayLayout& layout);

} // namespace game
