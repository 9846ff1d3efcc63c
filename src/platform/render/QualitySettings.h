#pragma once

#include <string_view>

namespace eng
{

// What each engine quality level contains. Levels outside 0..2 are clamped.
struct QualitySettings
{
    int level = 0;
    float resolutionScale = 1.0f; // the 3D scene renders at this share of the window, then scales up
    bool shadows = false;         // directional-light shadow map
    int shadowMapSize = 0;        // texels per side
    int particleBudget = 0;       // most billboards drawn per frame (nearest kept)
    // How far any camera sees (m): far clips are cut to it and linear fog is complete by it, so
    // nothing beyond is drawn and nothing pops at the edge.
    float viewDistance = 0.0f;
    bool linearFogOnly = false;   // exponential fog becomes linear fog over the view distance
    bool perPixelLighting = true; // false: lights and fog are worked out per vertex
    bool hemisphereAmbient = false; // ambient brighter from the sky than from the ground
    bool softShadows = false;       // a wider filtered edge (taps two texels apart, not one)
    // Boxes no larger than this (m across) are not drawn beyond `smallItemDistance`; 0: no limit.
    float smallItemSize = 0.0f;
    float smallItemDistance = 0.0f;
    int textureViewInterval = 1; // cameras drawing into textures (mirrors) redraw every n frames

    static constexpr int kLevelCount = 3;
    static QualitySettings ForLevel(int level);

    // The level the game runs at, process-wide so it persists across scenes; the render system
    // applies it to its device each frame. Starts at 2. Setting it (clamped) counts as a choice.
    static void SetQualityLevel(int level);
    static int GetQualityLevel();
    // Whether a level has been chosen since the start (or the last Reset).
    static bool IsChosen();
    // Back to the start: level 2, nothing chosen.
    static void Reset();
    // Whether a GL renderer description ("4.5 (Core Profile) Mesa | llvmpipe (LLVM 15, 256 bits)")
    // names a software rasteriser.
    static bool IsSoftwareRenderer(std::string_view rendererDescription);
    // A software rasteriser starts at level 0, but only while no level has been chosen: a stored
    // choice always wins. Called when a GL device is made on a context.
    static void UseSoftwareDefault(std::string_view rendererDescription);
};

inline QualitySettings QualitySettings::ForLevel(int level)
{
    if (level < 0) level = 0;
    if (level >= kLevelCount) level = kLevelCount - 1;
    switch (level)
    {
    case 0:
        return {0, 0.6f, false, 0, 150, 320.0f, true, false, false, false, 2.5f, 90.0f, 3};
    case 1:
        return {1, 1.0f, false, 0, 400, 600.0f, false, true, true, false, 1.5f, 220.0f, 1};
    default:
        return {2, 1.0f, true, 2048, 1000, 1200.0f, false, true, true, true, 0.0f, 0.0f, 1};
    }
}

} // namespace eng
