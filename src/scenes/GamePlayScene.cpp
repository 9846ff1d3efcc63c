/*
 * Queues the building of a playable level as a series of slices that share one GamePlayLayout.
 * Each slice reads what earlier ones stored there, so their order matters: the ground supplies the
 * spawn points and traffic, the manager slice then fills the bike list, and the bike, camera and
 * autopilot slices depend on those. The town and the proving ground go through the same sequence
 * and differ in the ground builder and in whether the riding-test track is added.
 */
#include "scenes/GamePlayScene.h"

#include "autopilot/Autopilot.h"
#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "level/Game_Manager.h"
#include "level/LetMissionComplete.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/traffic/TrafficSpawner.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/BuildList.h"
#include "scenes/LevelHud.h"
#include "scenes/LevelOverview.h"
#include "scenes/RoadRecovery.h"

#include <memory>

namespace game
{

using namespace eng;

namespace
{

// The level's manager over the points, then the garage's bikes and the riding surfaces.
void BuildManagerAndBikes(GamePlayLayout& layout, bool testTrack)
{
    GameObject* managerObject = GameObject::Create("Game Manager");
    layout.manager = managerObject->AddComponent<Game_Manager>();
    layout.manager->spawn_Points_Holder = layout.spawnPoints;
    layout.manager->parking_Points_Holder = layout.parkingPoints;
    layout.vehicles = GameObject::Create("Vehicles");
    // Comes last because it works from the layout: the manager and the parent object for the bikes
    // must already be stored there.
    AddBikesAndTestTrack(layout, testTrack);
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
    RenderSettings::SetSky(true);
    RenderSettings::SetSkyZenithColor(Color{0.28f, 0.47f, 0.80f, 1.0f});
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // Starts the camera 2.5 above and 8 behind the first spawn point, measured along the world's
    // axes whatever way the point faces: a spawn at (10, 0, 50) gives (10, 2.5, 42). The fixed
    // position serves a level without spawn points.
    Vec3 start(0.0f, 3.0f, 0.0f);
    if (layout.spawnPoints != nullptr && layout.spawnPoints->transform()->childCount() > 0)
        start = layout.spawnPoints->transform()->GetChild(0)->position() + Vec3(0.0f, 2.5f, -8.0f);
    cameraObject->transform()->SetPosition(start);
    Camera* camera = cameraObject->AddComponent<Camera>();
    // Same colour as the fog, so distant shapes fade into the background. The far plane at 1500
    // lies well past the fog's end at 700, so objects are fully hazed before they are clipped.
    camera->SetBackgroundColor(Color{0.62f, 0.74f, 0.86f, 1.0f});
    camera->SetFarClipPlane(1500.0f);
    cameraObject->AddComponent<MotionBlur>()->SetEnabled(false);
    layout.camera = cameraObject->AddComponent<BikeCamera>();
    layout.camera->lineOfSightMask = layers::Mask(layers::Obstacle);
    // Empty entries are copied too, which keeps each bike at the same index here as in the
    // manager's list.
    for (const Ref<Transform>& bike : layout.manager->vehicleList)
        layout.camera->bikes.push_back(bike);
}

// The level's bikes answer the on-screen controls (or the keys, in simple mode), end the
// level at its triggers and come back to the road if they fall out of the world.
ControlMode LevelControlMode()
{
    // The match is exact, so "Simple" is reported as unknown and gives touch, as does a missing
    // setting, though without the warning.
    const std::string mode = Runtime::Current().settings().GetString("/level/controlMode", "touch");
    if (mode == "simple") return ControlMode::simple;
    if (mode != "touch")
        Log::Warning("/level/controlMode: '" + mode + "' is not touch or simple; using touch");
    return ControlMode::touch;
}

void PrepareBikes(GamePlayLayout& layout)
{
    // Read once ahead of the loop, so a bad setting is logged once and not again for every bike.
    // Each bike present must already carry a BikeControl, which is used unchecked; empty list
    // entries are skipped.
    const ControlMode mode = LevelControlMode();
    for (const Ref<Transform>& bike : layout.manager->vehicleList)
    {
        if (!bike) continue;
        bike->gameObject()->GetComponent<BikeControl>()->controlMode = mode;
        bike->gameObject()->AddComponent<LetMissionComplete>();
        bike->gameObject()->AddComponent<RoadRecovery>()->SetRoadSpots(layout.roadSpots);
    }
}

// The rider that plays the level through the on-screen controls when the run's switch is on.
void AddAutopilot(GamePlayLayout& layout)
{
    auto* autopilot = GameObject::Create("Autopilot")->AddComponent<Autopilot>();
    autopilot->bikeCamera = layout.camera;
    autopilot->trafficSpawner = layout.trafficSpawner;
    // The lane graph comes from the spawner's component. If the spawner or that component is
    // absent, the network stays unset and the error below is logged, but the level still finishes
    // building.
    auto* spawner =
        layout.trafficSpawner != nullptr ? layout.trafficSpawner->GetComponent<TrafficSpawner>() : nullptr;
    if (spawner != nullptr) autopilot->network = spawner->network;
    if (!autopilot->bikeCamera || !autopilot->network)
        Log::Error("Autopilot: the level lacks its follow camera or lane graph; it cannot ride here");
}

} // namespace

void BuildLevelScene(SceneBuild& build, LevelGround ground, bool testTrack)
{
    // Every slice that needs the layout holds a share of it, so it outlives this function and
    // lasts until the last of those slices is gone.
    auto layout = std::make_shared<GamePlayLayout>();
    build.Slice([layout, ground = std::move(ground)] { ground(*layout); });
    build.Slice([layout, testTrack] { BuildManagerAndBikes(*layout, testTrack); });
    build.Slice([layout] { PrepareBikes(*layout); });
    build.Slice([layout] { BuildDaylightAndCamera(*layout); });
    build.Slice(&BuildLevelOverview);
    build.Slice([layout] { BuildLevelHud(*layout); });
    build.Slice([layout] { AddAutopilot(*layout); });
}

void BuildGamePlay(SceneBuild& build)
{
    BuildLevelScene(build, &BuildTownContent, false);
}

void BuildProvingGroundLevel(SceneBuild& build)
{
    BuildLevelScene(build, &BuildProvingGroundContent, true);
}

} // namespace game
