#include "scenes/GamePlayScene.h"

#include "flow/LoadingManager.h"
#include "level/DevelopmentFinish.h"
#include "level/Game_Manager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"
#include "scenes/UiKit.h"

#include <memory>

namespace game
{

using namespace eng;

namespace
{
constexpr int kGroundLayer = 0;
constexpr int kTriggerLayer = 9;
constexpr float kGroundSize = 2000.0f; // m, square
constexpr float kRoadWidth = 12.0f;    // m
constexpr float kRoadLength = 1600.0f; // m, centred on the origin along +Z
constexpr float kFirstSpawnZ = -750.0f;
constexpr float kSpawnSpacing = 40.0f;    // m between the spawn points of consecutive levels
constexpr float kBaseRideLength = 300.0f; // m from spawn to parking for level 1
constexpr float kRideLengthStep = 20.0f;  // m longer for each further level
} // namespace

std::vector<GamePlayExtension>& GamePlayExtensions()
{
    static std::vector<GamePlayExtension> extensions;
    return extensions;
}

void BuildGamePlay(SceneBuild& build)
{
    auto layout = std::make_shared<GamePlayLayout>();
    build.Slice(
        [layout]
        {
            layout->ground = GameObject::Create("Ground");
            layout->ground->SetTag("grass");
            layout->ground->SetLayer(kGroundLayer);
            layout->ground->transform()->SetLocalScale(Vec3(kGroundSize, 1.0f, kGroundSize));
            // A slab 1 m thick whose top is the plane y = 0.
            layout->ground->AddComponent<BoxCollider>()->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
            layout->road = GameObject::Create("Road");
            layout->road->SetTag("street");
            layout->road->SetLayer(kGroundLayer);
            layout->road->transform()->SetPosition(Vec3(0.0f, 0.01f, 0.0f));
            layout->road->transform()->SetLocalScale(Vec3(kRoadWidth, 1.0f, kRoadLength));
            // 2 cm thick, 1 cm proud of the grass, so wheels on it report the street surface.
            auto* roadBox = layout->road->AddComponent<BoxCollider>();
            roadBox->SetSize(Vec3(1.0f, 0.02f, 1.0f));
            roadBox->SetCenter(Vec3(0.0f, -0.01f, 0.0f));
            layout->vehicles = GameObject::Create("Vehicles");
        });
    build.Slice(
        [layout]
        {
            layout->spawnPoints = GameObject::Create("Spawn Points");
            layout->parkingPoints = GameObject::Create("Parking Points");
            for (int i = 0; i < kLevelCount; ++i)
            {
                float spawnZ = kFirstSpawnZ + kSpawnSpacing * static_cast<float>(i);
                float parkingZ = spawnZ + kBaseRideLength + kRideLengthStep * static_cast<float>(i);
                std::string level = std::to_string(i + 1);
                GameObject* spawn =
                    GameObject::Create("SpawnPoint" + level, layout->spawnPoints->transform());
                spawn->transform()->SetPosition(Vec3(2.0f, 0.5f, spawnZ));
                GameObject* parking =
                    GameObject::Create("ParkingPoint" + level, layout->parkingPoints->transform());
                parking->transform()->SetPosition(Vec3(2.0f, 0.0f, parkingZ));
                GameObject* end = GameObject::Create("EndPoint", parking->transform());
                end->SetTag("EndPoint");
                end->SetLayer(kTriggerLayer);
                end->transform()->SetLocalScale(Vec3(kRoadWidth, 4.0f, 6.0f));
                auto* trigger = end->AddComponent<BoxCollider>();
                trigger->SetIsTrigger(true);
                trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
            }
        });
    build.Slice(
        [layout]
        {
            GameObject* managerObject = GameObject::Create("Game Manager");
            layout->manager = managerObject->AddComponent<Game_Manager>();
            layout->manager->spawn_Points_Holder = layout->spawnPoints;
            layout->manager->parking_Points_Holder = layout->parkingPoints;
            for (const GamePlayExtension& extend : GamePlayExtensions())
                extend(*layout);
        });
    build.Slice(
        []
        {
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            Transform* hud = GameObject::Create("HUD", canvas)->transform();
            auto* hudRect = hud->gameObject()->AddComponent<ui::RectTransform>();
            hudRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            hudRect->SetSizeDelta({0.0f, 0.0f});
            kit::LoadingWindow(canvas);
            // Development aid until the level's HUD ends levels by itself.
            auto* finish = hud->gameObject()->AddComponent<DevelopmentFinish>();
            ui::Button* button =
                kit::Button("Finish", hud, "Finish (dev)", {700.0f, 420.0f}, {380.0f, 110.0f});
            button->onClick.AddPersistent(finish, "Finish");
        });
}

} // namespace game
