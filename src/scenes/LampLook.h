#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace eng
{
class Light;
class MeshRenderer;
class TrafficLight;
} // namespace eng

namespace game
{

// The visible bulb of a light: glows in its colour while `light` is enabled, dark otherwise.
class LampLook : public eng::Behaviour
{
public:
    eng::Ref<eng::Light> light;
    eng::Ref<eng::MeshRenderer> bulb;
    eng::Color glow{1.0f, 1.0f, 1.0f, 1.0f};

    void LateUpdate() override;

    static void Bind(eng::Binder<LampLook>& b);
};

// One approach's signal head at a junction: its bulb shows the light's signal for `group`.
class SignalLook : public eng::Behaviour
{
public:
    eng::Ref<eng::TrafficLight> light;
    eng::Ref<eng::MeshRenderer> bulb;
    int group = 0;

    void LateUpdate() override;

    static void Bind(eng::Binder<SignalLook>& b);

private:
    // What the bulb was painted for: the light and its phase (its signals follow from it), this
    // head's group and the bulb.
    const eng::TrafficLight* mShownFor = nullptr;
    int mShownPhase = -1;
    int mShownGroup = 0;
    const eng::MeshRenderer* mShownOn = nullptr;
};

} // namespace game
