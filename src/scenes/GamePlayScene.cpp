#include "scenes/GamePlayScene.h"

#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "level/Game_Manager.h"
#include "level/LetMissionComplete.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/RenderSettings.h"
#include "profile/ProfileKeys.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/BuildList.h"
#include "scenes/LevelHud.h"
#include "scenes/LevelOverview.h"
#include "scenes/StreetGrid.h"

#include <memory>

namespace game
{

using namespace eng;

namespace
{
constexpr float kGroundSize = 2000.0f; // m, square
constexpr float kRoadWidth = 12.0f;    // m
constexpr float kRoadLength = 1600.0f; // m, centred on the origin along +Z
constexpr float kFirstSpawnZ = -750.0f;
constexpr float kSpawnSpacing = 40.0f;    // m between the spawn points of consecutive levels
constexpr float kBaseRideLength = 300.0f; // m from spawn to parking for level 1
constexpr float kRideLengthStep = 20.0f;  // m longer for each further level

// A child that shows a collider's shape: a unit primitive under an object whose scale sizes it.
GameObject* Look(PrimitiveType type, Transform* parent, const Vec3& localPosition, const Vec3& localScale,
                 const Color& color, bool transparent = false)
{
    GameObject* look = CreatePrimitive(type, "Look", parent);
    look->transform()->SetLocalPosition(localPosition);
    look->transform()->SetLocalScale(localScale);
    MeshRenderer* renderer = look->GetComponent<MeshRenderer>();
    renderer->material().color = color;
    renderer->material().transparent = transparent;
    if (transparent) renderer->SetCastShadows(false);
    return look;
}

// Grass, the road along +Z and a pond beside it, each a collider with a look of its own.
void BuildGround(GamePlayLayout& layout)
{
    layout.ground = GameObject::Create("Ground");
    layout.ground->SetTag("grass");
    layout.ground->SetLayer(layers::Ground);
    layout.ground->transform()->SetLocalScale(Vec3(kGroundSize, 1.0f, kGroundSize));
    // A slab 1 m thick whose top is the plane y = 0.
    layout.ground->AddComponent<BoxCollider>()->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
    layout.road = GameObject::Create("Road");
    layout.road->SetTag("street");
    layout.road->SetLayer(layers::Ground);
    layout.road->transform()->SetPosition(Vec3(0.0f, 0.01f, 0.0f));
    layout.road->transform()->SetLocalScale(Vec3(kRoadWidth, 1.0f, kRoadLength));
    // 2 cm thick, 1 cm proud of the grass, so wheels on it report the street surface.
    auto* roadBox = layout.road->AddComponent<BoxCollider>();
    roadBox->SetSize(Vec3(1.0f, 0.02f, 1.0f));
    roadBox->SetCenter(Vec3(0.0f, -0.01f, 0.0f));
    layout.vehicles = GameObject::Create("Vehicles");

    // What the player sees of them: a plane is 10 m across at scale 1.
    Look(PrimitiveType::Plane, layout.ground->transform(), Vec3(0.0f), Vec3(0.1f, 1.0f, 0.1f),
         Color{0.33f, 0.52f, 0.25f, 1.0f});
    Look(PrimitiveType::Cube, layout.road->transform(), Vec3(0.0f, -0.01f, 0.0f), Vec3(1.0f, 0.02f, 1.0f),
         Color{0.24f, 0.24f, 0.26f, 1.0f});
    Look(PrimitiveType::Cube, layout.road->transform(), Vec3(0.0f, 0.0005f, 0.0f),
         Vec3(0.15f / kRoadWidth, 0.02f, 1.0f), Color{0.92f, 0.9f, 0.8f, 1.0f});

    // A pond beside the road, left of the first levels' start: riding into it ends the level as
    // a crash. The trigger reaches below the surface so a bike cannot skip it.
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

// The end trigger of a parking point; its first child is what shows on arrival.
void BuildEndTrigger(Transform* parking)
{
    GameObject* end = GameObject::Create("EndPoint", parking);
    end->SetTag("EndPoint");
    end->SetLayer(layers::Trigger);
    end->transform()->SetLocalScale(Vec3(kRoadWidth, 4.0f, 6.0f));
    auto* trigger = end->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    GameObject* arrival = GameObject::Create("Arrival", end->transform());
    Look(PrimitiveType::Cube, arrival->transform(), Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f),
         Color{0.2f, 0.9f, 0.35f, 0.35f}, true);
    arrival->SetActive(false);
}

// A parking bay the rider sees from afar: a painted box on the road and a tall beacon beside
// it, both without colliders, then the end trigger over the bay.
void BuildParkingBay(Transform* parking)
{
    GameObject* bay = GameObject::Create("Bay", parking);
    Look(PrimitiveType::Cube, bay->transform(), Vec3(0.0f, 0.012f, 0.0f),
         Vec3(kRoadWidth - 1.0f, 0.004f, 6.0f), Color{0.95f, 0.8f, 0.1f, 1.0f});
    Look(PrimitiveType::Cube, bay->transform(), Vec3(0.0f, 0.014f, 0.0f),
         Vec3(kRoadWidth - 1.6f, 0.004f, 5.4f), Color{0.2f, 0.55f, 0.3f, 1.0f});
    Look(PrimitiveType::Cylinder, bay->transform(), Vec3(kRoadWidth * 0.5f + 1.5f, 12.0f, 0.0f),
         Vec3(1.2f, 12.0f, 1.2f), Color{0.2f, 1.0f, 0.4f, 0.45f}, true);
    BuildEndTrigger(parking);
}

// One spawn point and one parking point with its bay and finish trigger per level, along the road.
void BuildLevelPoints(GamePlayLayout& layout)
{
    layout.spawnPoints = GameObject::Create("Spawn Points");
    layout.parkingPoints = GameObject::Create("Parking Points");
    for (int i = 0; i < kLevelCount; ++i)
    {
        float spawnZ = kFirstSpawnZ + kSpawnSpacing * static_cast<float>(i);
        float parkingZ = spawnZ + kBaseRideLength + kRideLengthStep * static_cast<float>(i);
        std::string level = std::to_string(i + 1);
        GameObject* spawn = GameObject::Create("SpawnPoint" + level, layout.spawnPoints->transform());
        spawn->transform()->SetPosition(Vec3(2.0f, 0.5f, spawnZ));
        GameObject* parking = GameObject::Create("ParkingPoint" + level, layout.parkingPoints->transform());
        parking->transform()->SetPosition(Vec3(2.0f, 0.0f, parkingZ));
        BuildParkingBay(parking->transform());
    }
}

// The level's manager over the points, then the garage's bikes and the riding surfaces.
void BuildManagerAndBikes(GamePlayLayout& layout)
{
    GameObject* managerObject = GameObject::Create("Game Manager");
    layout.manager = managerObject->AddComponent<Game_Manager>();
    layout.manager->spawn_Points_Holder = layout.spawnPoints;
    layout.manager->parking_Points_Holder = layout.parkingPoints;
    AddBikesAndTestTrack(layout);
}

// Daylight with a haze toward the horizon, and the camera that follows the chosen bike.
void BuildDaylightAndCamera(GamePlayLayout& layout)
{
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    Light* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetIntensity(1.05f);
    light->SetColor(Color{1.0f, 0.96f, 0.88f, 1.0f});
    RenderSettings::SetAmbientLight(Color{0.42f, 0.46f, 0.52f, 1.0f});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color{0.62f, 0.74f, 0.86f, 1.0f});
    RenderSettings::SetFogStartDistance(120.0f);
    RenderSettings::SetFogEndDistance(700.0f);
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition(Vec3(2.0f, 3.0f, kFirstSpawnZ - 8.0f));
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color{0.62f, 0.74f, 0.86f, 1.0f});
    camera->SetFarClipPlane(1500.0f);
    cameraObject->AddComponent<MotionBlur>()->SetEnabled(false);
    layout.camera = cameraObject->AddComponent<BikeCamera>();
    layout.camera->lineOfSightMask = layers::Mask(layers::Obstacle);
    for (const Ref<Transform>& bike : layout.manager->vehicleList)
        layout.camera->bikes.push_back(bike);
}

// The level's bikes answer the on-screen controls (or the keys, in simple mode) and end the
// level at its triggers.
ControlMode LevelControlMode()
{
    const std::string mode = Runtime::Current().settings().GetString("/level/controlMode", "touch");
    if (mode == "simple") return ControlMode::simple;
    if (mode != "touch")
        Log::Warning("/level/controlMode: '" + mode + "' is not touch or simple; using touch");
    return ControlMode::touch;
}

void PrepareBikes(GamePlayLayout& layout)
{
    const ControlMode mode = LevelControlMode();
    for (const Ref<Transform>& bike : layout.manager->vehicleList)
    {
        if (!bike) continue;
        bike->gameObject()->GetComponent<BikeControl>()->controlMode = mode;
        bike->gameObject()->AddComponent<LetMissionComplete>();
    }
}

} // namespace

void BuildGamePlay(SceneBuild& build)
{
    auto layout = std::make_shared<GamePlayLayout>();
    build.Slice([layout] { BuildGround(*layout); });
    build.Slice([layout] { BuildLevelPoints(*layout); });
    build.Slice([layout] { BuildManagerAndBikes(*layout); });
    build.Slice([layout] { PrepareBikes(*layout); });
    build.Slice([layout] { BuildDaylightAndCamera(*layout); });
    build.Slice(&BuildLevelOverview);
    build.Slice([layout] { layout->trafficSpawner = BuildLevelStreetGrid(); });
    build.Slice([layout] { BuildLevelHud(*layout); });
}

} // namespace game
