#pragma once

#include "platform/math/Types.h"
#include "platform/render/RenderFrame.h"

namespace eng
{

// The scene's ambient light and fog, set by scene builders and scripts. The values live in the
// current runtime's render system, so each run starts from the defaults; a scene load keeps them
// (builders set what their scene needs).
class RenderSettings
{
public:
    static Color ambientLight();
    static void SetAmbientLight(const Color& color);
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(const Color& color);
    static FogMode fogMode();
    static void SetFogMode(FogMode mode);
    static float fogStartDistance(); // metres, linear fog
    static void SetFogStartDistance(float metres);
    static float fogEndDistance(); // metres, linear fog
    static void SetFogEndDistance(float metres);
    static float fogDensity(); // per metre, exponential fog
    static void SetFogDensity(float density);
    // The sky behind the scene (off by default: cameras clear to their background colour).
    static bool sky();
    static void SetSky(bool on);
    static Color skyZenithColor();
    static void SetSkyZenithColor(const Color& color);
};

// What RenderSettings reads and writes, as the render system keeps it.
struct RenderSettingsState
{
    Color ambient{0.35f, 0.35f, 0.40f, 1.0f};
    FogDesc fog;
    SkyDesc sky;
};

} // namespace eng
