/*
 * Keeps a light registered with the runtime's RenderSystem from enable to disable, and binds its
 * settings to field names.
 */
#include "platform/render/Light.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace eng
{

void Light::OnEnable()
{
    mSystem = &Runtime::Current().Service<RenderSystem>();
    mSystem->AddLight(this);
}

void Light::OnDisable()
{
    if (mSystem != nullptr) mSystem->RemoveLight(this);
    mSystem = nullptr;
}

void Light::OnDestroy()
{
    // OnDisable clears mSystem, so destroying a light that is already disabled does not remove it
    // twice.
    OnDisable();
}

void Light::Bind(Binder<Light>& b)
{
    b.Field("type", &Light::mType)
        .Field("color", &Light::mColor)
        .Field("intensity", &Light::mIntensity)
        .Field("range", &Light::mRange)
        .Field("shadows", &Light::mShadows)
        .Field("shadowStrength", &Light::mShadowStrength);
}

REGISTER_CLASS(Light, eng::Behaviour);

} // namespace eng
