/*
 * Gives a menu stage its directional sun, ambient light and main camera, and turns an angle on a
 * circle into a position; the camera is returned unplaced, so the caller sets its pose.
 */
#include "scenes/StageParts.h"

#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

#include <cmath>

namespace game
{

using namespace eng;

void StageLighting(float intensity, const Color& ambient, float yawDegrees)
{
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(55.0f, yawDegrees, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetIntensity(intensity);
    RenderSettings::SetAmbientLight(ambient);
    RenderSettings::SetFog(false);
    RenderSettings::SetSky(false); // the stages' own backdrop colour, not the outdoor levels' sky
}

GameObject* StageCamera(const Color& background)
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
    // The angle grows from +Z toward +X, the same sense as a yaw round Y: radius 3 at 90 degrees
    // gives x = 3, z = 0.
    const float a = glm::radians(degrees);
    return Vec3(radius * std::sin(a), height, radius * std::cos(a));
}

} // namespace game
