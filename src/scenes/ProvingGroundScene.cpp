#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelPoints.h"
#include "scenes/RoadRecovery.h"
#include "scenes/StreetGrid.h"

namespace game
{

using namespace eng;

namespace
{
constexpr float kGroundSize = 2000.0f; // m, square
constexpr float kRoadWidth = 12.0f;    // m
constexpr float kRoadLength = 1600.0f; // m, centred on the origin along +Z
constexpr float kLaneX = 2.0f;         // m, where the bikes start and park
constexpr float kFirstSpawnZ = -750.0f;
constexpr float kSpawnSpacing = 40.0f;    // m between the spawn points of consecutive levels
constexpr float kBaseRideLength = 300.0f; // m from spawn to parking for level 1
constexpr float kRideLengthStep = 20.0f;  // m longer for each further level
constexpr int kLevels = 15;
constexpr float kWallHeight = 4.0f;   // m
constexpr float kSpotSpacing = 10.0f; // m between the road spots a fallen bike comes back to

// A child that shows a collider's shape: a unit primitive under an object whose scale sizes it.
GameObject* Look(PrimitiveType type, Transform* parent, const Vec3& localPosition, const Vec3& localScale,
                 const Color& color)
{
    GameObject* look = CreatePrimitive(type, "Look", parent);
    look->transform()->SetLocalPosition(localPosition);
    look->transform()->SetLocalScale(localScale);
    look->GetComponent<MeshRenderer>()->material().color = color;
    return look;
}

// Grass and the road along +Z, each a collider with a look of its own.
void BuildGrassAndRoad(GamePlayLayout& layout)
{
    layout.ground = GameObject::Create("Ground");
    layout.ground->SetTag("grass");
    layout.ground->SetLayer(layers::Ground);
    layout.ground->transform()->SetLocalScale(Vec3(kGroundSize, 1.0f, kGroundSize));
    // A slab 1 m thick whose top is the plane y = 0.
    layout.ground->AddComponent<BoxCollider>()->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
    GameObject* road = GameObject::Create("Road");
    road->SetTag("street");
    road->SetLayer(layers::Ground);
    road->transform()->SetPosition(Vec3(0.0f, 0.01f, 0.0f));
    road->transform()->SetLocalScale(Vec3(kRoadWidth, 1.0f, kRoadLength));
    // 2 cm thick, 1 cm proud of the grass, so wheels on it report the street surface.
    auto* roadBox = road->AddComponent<BoxCollider>();
    roadBox->SetSize(Vec3(1.0f, 0.02f, 1.0f));
    roadBox->SetCenter(Vec3(0.0f, -0.01f, 0.0f));

    // What the player sees of them: a plane is 10 m across at scale 1.
    Look(PrimitiveType::Plane, layout.ground->transform(), Vec3(0.0f), Vec3(0.1f, 1.0f, 0.1f),
         Color{0.33f, 0.52f, 0.25f, 1.0f});
    Look(PrimitiveType::Cube, road->transform(), Vec3(0.0f, -0.01f, 0.0f), Vec3(1.0f, 0.02f, 1.0f),
         Color{0.24f, 0.24f, 0.26f, 1.0f});
    Look(PrimitiveType::Cube, road->transform(), Vec3(0.0f, 0.0005f, 0.0f),
         Vec3(0.15f / kRoadWidth, 0.02f, 1.0f), Color{0.92f, 0.9f, 0.8f, 1.0f});
}

// A pond beside the road, left of the first levels' start: riding into it ends the level as
// a crash. The trigger reaches below the surface so a bike cannot skip it.
void BuildPond()
{
    GameObject* water = GameObject::Create("Water");
    water->SetTag("Water");
    water->SetLayer(layers::Trigger);
    water->transform()->SetPosition(Vec3(-30.0f, 0.0f, -700.0f));
    water->transform()->SetLocalScale(Vec3(24.0f, 3.0f, 40.0f));
    auto* pond = water->AddComponent<BoxCollider>();
    pond->SetIsTrigger(true);
    pond->SetCenter(Vec3(0.0f, 0.0f, 0.0f));
    Look(PrimitiveType::Cube, water->transform(), Vec3(0.0f, 0.006f, 0.0f), Vec3(1.0f, 0.004f, 1.0f),
         Color{0.16f, 0.38f, 0.62f, 1.0f});
}

// Walls along the ground's four edges, so nothing rides off into the void.
void BuildEdgeWalls()
{
    GameObject* walls = GameObject::Create("Edge Walls");
    const float half = 0.5f * kGroundSize;
    const Vec3 centres[] = {Vec3(half, 0.5f * kWallHeight, 0.0f), Vec3(-half, 0.5f * kWallHeight, 0.0f),
                            Vec3(0.0f, 0.5f * kWallHeight, half), Vec3(0.0f, 0.5f * kWallHeight, -half)};
    const Vec3 sizes[] = {Vec3(1.0f, kWallHeight, kGroundSize), Vec3(1.0f, kWallHeight, kGroundSize),
                          Vec3(kGroundSize, kWallHeight, 1.0f), Vec3(kGroundSize, kWallHeight, 1.0f)};
    for (int side = 0; side < 4; ++side)
    {
        GameObject* wall = GameObject::Create("Wall", walls->transform());
        wall->SetLayer(layers::Obstacle);
        wall->transform()->SetPosition(centres[side]);
        wall->transform()->SetLocalScale(sizes[side]);
        wall->AddComponent<BoxCollider>();
        Look(PrimitiveType::Cube, wall->transform(), Vec3(0.0f), Vec3(1.0f), Color{0.6f, 0.36f, 0.3f, 1.0f});
    }
}

std::vector<LevelPointPlace> RoadPlaces()
{
    std::vector<LevelPointPlace> places;
    for (int i = 0; i < kLevels; ++i)
    {
        float spawnZ = kFirstSpawnZ + kSpawnSpacing * static_cast<float>(i);
        float parkingZ = spawnZ + kBaseRideLength + kRideLengthStep * static_cast<float>(i);
        places.push_back(
            LevelPointPlace{.spawn = Vec3(kLaneX, 0.0f, spawnZ), .parking = Vec3(kLaneX, 0.0f, parkingZ)});
    }
    return places;
}

std::shared_ptr<const std::vector<RoadSpot>> RoadSpots()
{
    auto spots = std::make_shared<std::vector<RoadSpot>>();
    for (float z = -0.5f * kRoadLength + kSpotSpacing; z < 0.5f * kRoadLength; z += kSpotSpacing)
        spots->push_back(RoadSpot{.position = Vec3(kLaneX, 0.02f, z)});
    return spots;
}
} // namespace

void BuildProvingGroundContent(GamePlayLayout& layout)
{
    BuildGrassAndRoad(layout);
    BuildPond();
    BuildEdgeWalls();
    BuildLevelPoints(layout, RoadPlaces(), kRoadWidth);
    layout.trafficSpawner = BuildLevelStreetGrid();
    layout.roadSpots = RoadSpots();
}

} // namespace game
