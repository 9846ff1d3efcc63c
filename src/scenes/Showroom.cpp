#include "scenes/Showroom.h"

#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/RenderSettings.h"
#include "scenes/BikeCatalogue.h"

#include <cmath>
#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
constexpr float kPi = 3.14159265358979f;
const Color kFloor{0.16f, 0.17f, 0.2f, 1.0f};
const Color kDark{0.06f, 0.06f, 0.07f, 1.0f};
const Color kMetal{0.62f, 0.63f, 0.66f, 1.0f};
// The rideable bike's layout about its root: the bar's pivot, the axles below the root and apart.
const Vec3 kDisplayBar{0.0f, 0.6f, 0.55f};
constexpr float kDisplayAxleHeight = 0.15f;
constexpr float kDisplayWheelBase = 1.4f;

GameObject* Part(PrimitiveType shape, const char* name, Transform* parent, Vec3 position, Vec3 scale,
                 Color color)
{
    GameObject* part = CreatePrimitive(shape, name, parent);
    part->transform()->SetLocalPosition(position);
    part->transform()->SetLocalScale(scale);
    part->GetComponent<MeshRenderer>()->material().color = color;
    return part;
}

void Lighting()
{
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(55.0f, -40.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetIntensity(0.75f);
    RenderSettings::SetAmbientLight(Color{0.34f, 0.36f, 0.42f, 1.0f});
    RenderSettings::SetFog(false);
}

GameObject* MainCamera(const Color& background)
{
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<Camera>();
    camera->SetBackgroundColor(background);
    camera->SetFieldOfView(40.0f);
    camera->SetFarClipPlane(200.0f);
    return object;
}

Vec3 OnCircle(float radius, float degrees, float height)
{
    const float a = degrees * kPi / 180.0f;
    return Vec3(radius * std::sin(a), height, radius * std::cos(a));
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
    Lighting();
    Showroom room;
    Part(PrimitiveType::Cylinder, "Floor", nullptr, Vec3(0.0f, -0.05f, 0.0f), Vec3(24.0f, 0.05f, 24.0f),
         kFloor);
    GameObject* stands = GameObject::Create("DisplayStands");
    GameObject* positions = GameObject::Create("CameraPositions");
    room.cameraPositions = positions->transform();
    const std::vector<BikeModel>& models = BikeModels();
    const float step = 360.0f / static_cast<float>(std::max<size_t>(models.size(), 1));
    for (size_t i = 0; i < models.size(); ++i)
    {
        const float angle = step * static_cast<float>(i);
        const Vec3 spot = OnCircle(kShowroomBikeRadius, angle, 0.0f);
        Part(PrimitiveType::Cylinder, "Stand", stands->transform(), spot + Vec3(0.0f, 0.02f, 0.0f),
             Vec3(2.6f, 0.04f, 2.6f), Color(0.3f, 0.31f, 0.36f, 1.0f));
        GameObject* car = BuildDisplayBike(models[i], stands->transform());
        car->transform()->SetLocalPosition(spot + Vec3(0.0f, 0.04f, 0.0f));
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
    room.camera = MainCamera(Color(0.09f, 0.1f, 0.13f, 1.0f));
    if (room.cameraPositions->childCount() > 0)
    {
        const Transform* first = room.cameraPositions->GetChild(0);
        room.camera->transform()->SetPositionAndRotation(first->position(), first->rotation());
    }
    return room;
}

void BuildMenuBackdrop()
{
    Lighting();
    Part(PrimitiveType::Cylinder, "Floor", nullptr, Vec3(0.0f, -0.05f, 0.0f), Vec3(30.0f, 0.05f, 30.0f),
         kFloor);
    Part(PrimitiveType::Cylinder, "Stage", nullptr, Vec3(0.0f, 0.02f, 0.0f), Vec3(3.2f, 0.04f, 3.2f),
         Color(0.85f, 0.42f, 0.12f, 1.0f));
    const std::vector<BikeModel>& models = BikeModels();
    if (!models.empty())
    {
        GameObject* bike = BuildDisplayBike(models.front(), nullptr);
        bike->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 60.0f, 0.0f));
    }
    GameObject* camera = MainCamera(Color(0.1f, 0.12f, 0.17f, 1.0f));
    // The bike stands right of centre, clear of the title and the play button.
    const Vec3 eye(-2.6f, 2.1f, 6.4f);
    camera->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(Vec3(1.4f, 1.1f, -1.0f) - eye));
}

} // namespace game
