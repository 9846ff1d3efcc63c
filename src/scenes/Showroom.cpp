#include "scenes/Showroom.h"

#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/StageParts.h"

#include <cmath>
#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
const Color kTileDark{0.13f, 0.14f, 0.17f, 1.0f};
const Color kTileLight{0.19f, 0.2f, 0.24f, 1.0f};
const Color kWall{0.2f, 0.22f, 0.27f, 1.0f};
const Color kPillar{0.12f, 0.13f, 0.16f, 1.0f};
const Color kStrip{1.0f, 0.62f, 0.18f, 1.0f};
const Color kCoolStrip{0.35f, 0.8f, 1.0f, 1.0f};
const Color kStandBase{0.1f, 0.1f, 0.12f, 1.0f};
const Color kStandTop{0.32f, 0.33f, 0.38f, 1.0f};
const Color kLampHousing{0.08f, 0.08f, 0.09f, 1.0f};
const Color kLampGlow{1.0f, 0.95f, 0.82f, 1.0f};
constexpr float kRoomRadius = 13.0f; // m to the walls, beyond the camera's circle
constexpr float kWallHeight = 6.0f;
constexpr int kWallPanels = 20;
// The rideable bike's layout about its root: the bar's pivot, the axles below the root and apart.
const Vec3 kDisplayBar{0.0f, 0.6f, 0.55f};
constexpr float kDisplayAxleHeight = 0.15f;
constexpr float kDisplayWheelBase = 1.4f;

// A chequered floor of 2 m tiles inside the walls.
void Floor(MeshBuilder& m)
{
    constexpr float kTile = 2.0f;
    const int half = static_cast<int>(kRoomRadius / kTile) + 1;
    for (int i = -half; i < half; ++i)
        for (int j = -half; j < half; ++j)
        {
            const Vec3 at((static_cast<float>(i) + 0.5f) * kTile, -0.05f,
                          (static_cast<float>(j) + 0.5f) * kTile);
            if (std::hypot(at.x, at.z) > kRoomRadius + kTile) continue;
            m.Box(at, Vec3(kTile - 0.03f, 0.1f, kTile - 0.03f), (i + j) % 2 == 0 ? kTileDark : kTileLight);
        }
}

// Wall panels round the room facing in, each with a pillar, a glowing strip at skirting and
// at head height, and every other one a banner.
void Walls(MeshBuilder& m)
{
    const float step = 360.0f / static_cast<float>(kWallPanels);
    const float width = 2.0f * kRoomRadius * std::tan(glm::radians(0.5f * step)) + 0.05f;
    for (int p = 0; p < kWallPanels; ++p)
    {
        const float angle = step * static_cast<float>(p);
        const Quat facing = Quaternion::Euler(0.0f, angle, 0.0f);
        auto at = [&](float out, float y) { return OnCircle(kRoomRadius + out, angle, y); };
        m.Box(at(0.2f, 0.5f * kWallHeight), Vec3(width, kWallHeight, 0.4f), kWall, facing);
        m.Box(at(-0.05f, 0.25f), Vec3(width, 0.08f, 0.05f), kCoolStrip, facing);
        m.Box(at(-0.05f, 3.6f), Vec3(width, 0.1f, 0.05f), kStrip, facing);
        const Vec3 corner = OnCircle(kRoomRadius - 0.1f, angle + 0.5f * step, 0.5f * kWallHeight);
        m.Box(corner, Vec3(0.5f, kWallHeight, 0.5f), kPillar,
              Quaternion::Euler(0.0f, angle + 0.5f * step, 0.0f));
        if (p % 2 == 0)
            m.Box(at(-0.06f, 2.0f), Vec3(0.6f * width, 2.2f, 0.04f), p % 4 == 0 ? kStrip : kCoolStrip,
                  facing);
    }
    // A ceiling over it all, dark, so the lamps read against it.
    m.Box(Vec3(0.0f, kWallHeight + 0.1f, 0.0f),
          Vec3(2.0f * kRoomRadius + 2.0f, 0.2f, 2.0f * kRoomRadius + 2.0f), kPillar);
}

// A turntable under each bike: a dark plinth, a lit top and a glowing rim; a lamp over it.
void Stand(MeshBuilder& m, const Vec3& spot)
{
    m.Tube(spot, spot + Vec3(0.0f, 0.08f, 0.0f), 1.45f, kStandBase, 16);
    m.Tube(spot + Vec3(0.0f, 0.08f, 0.0f), spot + Vec3(0.0f, 0.12f, 0.0f), 1.3f, kStandTop, 16);
    m.Tube(spot + Vec3(0.0f, 0.03f, 0.0f), spot + Vec3(0.0f, 0.06f, 0.0f), 1.48f, kStrip, 16);
    m.Tube(spot + Vec3(0.0f, 3.4f, 0.0f), spot + Vec3(0.0f, kWallHeight, 0.0f), 0.03f, kLampHousing);
    m.Tube(spot + Vec3(0.0f, 3.3f, 0.0f), spot + Vec3(0.0f, 3.5f, 0.0f), 0.35f, kLampHousing, 16);
    m.Tube(spot + Vec3(0.0f, 3.28f, 0.0f), spot + Vec3(0.0f, 3.3f, 0.0f), 0.3f, kLampGlow, 16);
}
} // namespace

GameObject* BuildDisplayBike(const BikeModel& model, Transform* parent)
{
    GameObject* bike = GameObject::Create(model.name, parent);
    // The rideable bike's layout (bar and axles about its root), lifted so the tyres stand on y = 0.
    Transform* body = GameObject::Create("MainBody", bike->transform())->transform();
    body->SetLocalPosition(Vec3(0.0f, kDisplayAxleHeight + model.wheel.Radius, 0.0f));
    auto node = [body](const char* name, const Vec3& at)
    {
        Transform* t = GameObject::Create(name, body)->transform();
        t->SetLocalPosition(at);
        return t;
    };
    AddBikeLook({.body = body,
                 .handlebar = node("Handlebar", kDisplayBar),
                 .frontWheel = node("FrontWheel", Vec3(0.0f, -kDisplayAxleHeight, 0.5f * kDisplayWheelBase)),
                 .rearWheel = node("RearWheel", Vec3(0.0f, -kDisplayAxleHeight, -0.5f * kDisplayWheelBase))},
                model.style, model.paint, model.wheel.Radius);
    return bike;
}

Showroom BuildShowroom()
{
    StageLighting(0.75f, Color{0.34f, 0.36f, 0.42f, 1.0f}, -40.0f);
    Showroom room;
    MeshBuilder hall;
    Floor(hall);
    MeshBuilder shell;
    Walls(shell);
    GameObject* stands = GameObject::Create("DisplayStands");
    GameObject* positions = GameObject::Create("CameraPositions");
    room.cameraPositions = positions->transform();
    const std::vector<BikeModel>& models = BikeModels();
    const float step = 360.0f / static_cast<float>(std::max<size_t>(models.size(), 1));
    for (size_t i = 0; i < models.size(); ++i)
    {
        const float angle = step * static_cast<float>(i);
        const Vec3 spot = OnCircle(kShowroomBikeRadius, angle, 0.0f);
        Stand(hall, spot);
        GameObject* car = BuildDisplayBike(models[i], stands->transform());
        car->transform()->SetLocalPosition(spot + Vec3(0.0f, 0.12f, 0.0f));
        // Side on to the camera, which stands further out on the same radius.
        car->transform()->SetLocalRotation(Quaternion::Euler(0.0f, angle + 90.0f, 0.0f));
        room.cars.push_back(car);

        GameObject* lamp = GameObject::Create(fmt::format("Light{}", i), stands->transform());
        lamp->transform()->SetLocalPosition(spot + Vec3(0.0f, 3.0f, 0.0f));
        auto* light = lamp->AddComponent<Light>();
        light->SetType(LightType::Point);
        light->SetRange(6.0f);
        light->SetIntensity(2.2f);
        light->SetColor(Color(1.0f, 0.92f, 0.8f, 1.0f));
        lamp->SetActive(false);
        room.lights.push_back(lamp);

        GameObject* pose = GameObject::Create(fmt::format("Position{}", i), positions->transform());
        const Vec3 eye = OnCircle(kShowroomCameraRadius, angle, 2.2f);
        // Looking a little to the bike's side, so it stands right of the stats panel.
        const Vec3 aim = spot + Vec3(0.0f, 0.6f, 0.0f) + OnCircle(1.4f, angle + 90.0f, 0.0f);
        pose->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(aim - eye));
    }
    CreateMeshObject("Hall", nullptr, hall);
    // The sun lights the room from above: walls and ceiling cast no shadow, or the ceiling would
    // darken the whole floor wherever shadows are drawn.
    CreateMeshObject("HallShell", nullptr, shell)->GetComponent<MeshRenderer>()->SetCastShadows(false);
    room.camera = StageCamera(Color(0.09f, 0.1f, 0.13f, 1.0f));
    if (room.cameraPositions->childCount() > 0)
    {
        const Transform* first = room.cameraPositions->GetChild(0);
        room.camera->transform()->SetPositionAndRotation(first->position(), first->rotation());
    }
    return room;
}

} // namespace game
