/*
 * Static accessors over one RenderSettingsState, held by the current runtime's RenderSystem.
 * Nothing is cached here: each call looks the state up again through State(), so a current runtime
 * must exist. RenderSystem::BuildFrame copies the state into the frame, so a change shows from the
 * next frame built.
 */
#include "platform/render/RenderSettings.h"

#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>

namespace eng
{

namespace
{
RenderSettingsState& State()
{
    return Runtime::Current().Service<RenderSystem>().settings();
}
} // namespace

Color RenderSettings::ambientLight()
{
    return State().ambient;
}

void RenderSettings::SetAmbientLight(const Color& color)
{
    State().ambient = color;
}

bool RenderSettings::fog()
{
    return State().fog.enabled;
}

void RenderSettings::SetFog(bool on)
{
    State().fog.enabled = on;
}

Color RenderSettings::fogColor()
{
    return State().fog.color;
}

void RenderSettings::SetFogColor(const Color& color)
{
    State().fog.color = color;
}

FogMode RenderSettings::fogMode()
{
    return State().fog.mode;
}

void RenderSettings::SetFogMode(FogMode mode)
{
    State().fog.mode = mode;
}

float RenderSettings::fogStartDistance()
{
    return State().fog.start;
}

void RenderSettings::SetFogStartDistance(float metres)
{
    // A negative distance is stored as 0, so -5 becomes 0. Start and end are clamped separately,
    // not against each other, so the two can be set in either order.
    State().fog.start = std::max(metres, 0.0f);
}

float RenderSettings::fogEndDistance()
{
    return State().fog.end;
}

void RenderSettings::SetFogEndDistance(float metres)
{
    State().fog.end = std::max(metres, 0.0f);
}

float RenderSettings::fogDensity()
{
    return State().fog.density;
}

void RenderSettings::SetFogDensity(float density)
{
    State().fog.density = std::max(density, 0.0f);
}

bool RenderSettings::sky()
{
    return State().sky.enabled;
}

void RenderSettings::SetSky(bool on)
{
    State().sky.enabled = on;
}

Color RenderSettings::skyZenithColor()
{
    return State().sky.zenith;
}

void RenderSettings::SetSkyZenithColor(const Color& color)
{
    State().sky.zenith = color;
}

} // namespace eng
