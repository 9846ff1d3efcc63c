/*
 * Builds a playable scene in three slices: a flat ground, a street grid, and then everything that
 * hangs together through pointers. In that last slice the camera's transform is handed to the bike
 * switch, which also collects the bikes, and the switch is handed to the buttons. A button press
 * therefore reaches the switch with a bike index, and that index is a position in the switch's own
 * list.
 */
#include "scenes/BikeSwitchScene.h"

#include "bike/BikeControl.h"
#include "bike/BikeSwitch.h"
#include "level/BikeCamera.h"
#include "scenes/LevelOverview.h"
#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/StreetGrid.h"
#include "scenes/UiKit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game
{

using namespace eng;

namespace
{
// Sets the number of both bikes and buttons. It may not exceed the size of the bike catalogue,
// because `at` throws past its end.
constexpr int kBikes = 3;
constexpr float kGroundSize = 600.0f;

void Ground()
{
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("grass");
    ground->SetLayer(layers::Ground);
    ground->transform()->SetLocalScale(Vec3(kGroundSize, 1.0f, kGroundSize));
    // With the centre half a unit down, a box one unit high has its top face at y = 0.
    ground->AddComponent<BoxCollider>()->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
    GameObject* look = CreatePrimitive(PrimitiveType::Plane, "Look", ground->transform());
    // The plane inherits its parent's scale, so 0.1 times 600 makes it 60 times its own mesh size.
    look->transform()->SetLocalScale(Vec3(0.1f, 1.0f, 0.1f));
    look->GetComponent<MeshRenderer>()->material().color = Color{0.33f, 0.52f, 0.25f, 1.0f};
}

Transform* DaylightAndCamera()
{
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    Light* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetIntensity(1.05f);
    RenderSettings::SetAmbientLight(Color{0.42f, 0.46f, 0.52f, 1.0f});
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition(Vec3(14.0f, 3.0f, -8.0f));
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color{0.62f, 0.74f, 0.86f, 1.0f});
    camera->SetFarClipPlane(800.0f);
    cameraObject->AddComponent<BikeCamera>()->lineOfSightMask = layers::Mask(layers::Obstacle);
    // A high view over the streets round the bike, as a picture-in-picture.
    AddOverviewCamera(45.0f, 70.0f, 800.0f);
    return cameraObject->transform();
}

BikeSwitch* Bikes(Transform* camera)
{
    auto* switcher = GameObject::Create("Bike Switch")->AddComponent<BikeSwitch>();
    switcher->MyCamera = camera;
    for (int i = 0; i < kBikes; ++i)
    {
        // Side by side on the first street, facing along it (+z).
        GameObject* bike =
            BuildBike(BikeModels().at(size_t(i)), nullptr, Vec3(-2.5f + 2.5f * float(i), 0.5f, 20.0f));
        // Exactly one bike starts under control. The flag is set before activation, so code run by
        // activation already sees it.
        bike->GetComponent<BikeControl>()->activeControl = i == 0;
        bike->SetActive(true);
        switcher->Bikes.emplace_back(bike->transform());
    }
    // The camera starts on the bike under control; the switch moves it on.
    camera->GetComponent<BikeCamera>()->target = switcher->Bikes.front();
    return switcher;
}

void Buttons(BikeSwitch* switcher)
{
    kit::EventSystem();
    Transform* canvas = kit::Canvas()->transform();
    for (int i = 0; i < kBikes; ++i)
    {
        ui::Button* button = kit::Button(fmt::format("Bike{}", i + 1), canvas, fmt::format("Bike {}", i + 1),
                                         {-700.0f + 300.0f * float(i), -440.0f}, {260.0f, 110.0f});
        // The method is bound by its name as text, so renaming it means changing this string too.
        // The argument counts from 0 while the label counts from 1: "Bike 2" passes 1, the second
        // entry of `Bikes`.
        button->onClick.AddPersistent(switcher, "CurrentBikeActive", nlohmann::json::array({i}));
    }
}
} // namespace

void BuildBikeSwitch(SceneBuild& build)
{
    build.Slice(&Ground);
    build.Slice([] { BuildStreetGrid(GridSpec{.columns = 5, .rows = 5, .block = 60.0f}, true); });
    build.Slice(
        []
        {
            BikeSwitch* switcher = Bikes(DaylightAndCamera());
            Buttons(switcher);
        });
}

} // namespace game
