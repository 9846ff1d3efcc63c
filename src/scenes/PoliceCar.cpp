/*
 * Assembles a light bar from four small lamp cubes and a looping siren source, then hands them to
 * a PoliceLights component on the vehicle's root. The bar may hang under another node, but the
 * switch still reaches its lamps and siren through the pointers stored here.
 */
#include "scenes/PoliceCar.h"

#include "bike/PoliceLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/LampLook.h"

namespace game
{

using namespace eng;

namespace
{
// The light starts disabled whatever `lightsOn` says; that choice goes to PoliceLights alone.
// LampLook gets the light, the cube's renderer and the colour, so all three belong to the same
// lamp.
Light* Lamp(Transform* bar, const Vec3& at, const Color& colour)
{
    GameObject* lamp = CreatePrimitive(PrimitiveType::Cube, "Lamp", bar);
    lamp->transform()->SetLocalPosition(at);
    lamp->transform()->SetLocalScale(Vec3(0.14f, 0.1f, 0.14f));
    auto* light = lamp->AddComponent<Light>();
    light->SetColor(colour);
    light->SetRange(8.0f);
    light->SetIntensity(2.0f);
    light->SetEnabled(false);
    auto* look = lamp->AddComponent<LampLook>();
    look->light = light;
    look->bulb = lamp->GetComponent<MeshRenderer>();
    look->glow = colour;
    return light;
}
} // namespace

void AddPoliceLights(GameObject* vehicle, const Vec3& mount, float width, bool lightsOn, Transform* barParent)
{
    GameObject* bar =
        GameObject::Create("PoliceLights", barParent != nullptr ? barParent : vehicle->transform());
    bar->transform()->SetLocalPosition(mount);
    auto* siren = bar->AddComponent<AudioSource>();
    siren->SetLoop(true);
    siren->SetVolume(0.35f);
    // On the vehicle's root, where the rider's light switch looks for it.
    auto* lights = vehicle->AddComponent<PoliceLights>();
    lights->activeLight = lightsOn;
    lights->policeAudioSource = siren;
    lights->policeAudioClips = {ClipLibrary::Builtin().Get("siren")};
    const Color red{1.0f, 0.08f, 0.05f, 1.0f};
    const Color blue{0.1f, 0.25f, 1.0f, 1.0f};
    // Half the width, as the lamps mirror about the middle: a width of 1 m puts the outer pair at
    // ±0.5 and the inner pair at ±0.2, red on the negative side and blue on the positive.
    float x = 0.5f * width;
    lights->RedLights = {Lamp(bar->transform(), Vec3(-x, 0.0f, 0.05f), red),
                         Lamp(bar->transform(), Vec3(-x * 0.4f, 0.0f, -0.05f), red)};
    lights->BlueLights = {Lamp(bar->transform(), Vec3(x, 0.0f, 0.05f), blue),
                          Lamp(bar->transform(), Vec3(x * 0.4f, 0.0f, -0.05f), blue)};
}

} // namespace game
