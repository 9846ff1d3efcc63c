/*
 * Keeps the bulb meshes in step with the lights they stand for, by writing the material's colour
 * and emission in LateUpdate. LampLook repaints every frame from the light's enabled state, while
 * SignalLook remembers what it last painted and skips the rest.
 */
#include "scenes/LampLook.h"

#include "platform/engine/Registry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/traffic/TrafficLight.h"

namespace game
{

namespace
{
const eng::Color kDark{0.05f, 0.05f, 0.05f, 1.0f};
// Indexed by the value of SignalFor, so the order must match it: 0 green, 1 amber, 2 red.
const eng::Color kSignalColours[] = {
    {0.1f, 1.0f, 0.3f, 1.0f}, {1.0f, 0.7f, 0.05f, 1.0f}, {1.0f, 0.1f, 0.05f, 1.0f}};

void Show(eng::MeshRenderer* bulb, const eng::Color& colour)
{
    if (bulb == nullptr) return;
    bulb->material().color = colour;
    // Dark bulbs emit pure black, not their faint grey.
    bulb->material().emissive = colour == kDark ? eng::Color{0.0f, 0.0f, 0.0f, 1.0f} : colour;
}
} // namespace

void LampLook::LateUpdate()
{
    const eng::Light* l = light.Get();
    Show(bulb.Get(), l != nullptr && l->enabled() ? glow : kDark);
}

void LampLook::Bind(eng::Binder<LampLook>& b)
{
    b.MB_FIELD(light).MB_FIELD(bulb).MB_FIELD(glow);
}

void SignalLook::LateUpdate()
{
    const eng::TrafficLight* l = light.Get();
    // Without a light the bulb keeps its last colour, whereas LampLook goes dark.
    if (l == nullptr) return;
    // A light changes phase every few seconds: the bulb is painted only then (and on the first
    // frame, or with another light, group or bulb).
    eng::MeshRenderer* renderer = bulb.Get();
    if (l == mShownFor && l->phase == mShownPhase && group == mShownGroup && renderer == mShownOn) return;
    mShownFor = l;
    mShownPhase = l->phase;
    mShownGroup = group;
    mShownOn = renderer;
    Show(renderer, kSignalColours[static_cast<int>(l->SignalFor(group))]);
}

void SignalLook::Bind(eng::Binder<SignalLook>& b)
{
    b.MB_FIELD(light).MB_FIELD(bulb).MB_FIELD(group);
}

REGISTER_CLASS(LampLook, eng::Behaviour);
REGISTER_CLASS(SignalLook, eng::Behaviour);

} // namespace game
