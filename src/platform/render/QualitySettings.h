#pragma once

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

    static constexpr int kLevelCount = 3;
    static QualitySettings ForLevel(int level);

    // The level the game runs at, process-wide so it persists across scenes; the render system
    // applies it to its device each frame. Starts at 2.
    static void SetQualityLevel(int level);
    static int GetQualityLevel();
};

inline QualitySettings QualitySettings::ForLevel(int level)
{
    if (level < 0) level = 0;
    if (level >= kLevelCount) level = kLevelCount - 1;
    switch (level)
    {
    case 0:
        return {0, 0.75f, false, 0, 150};
    case 1:
        return {1, 1.0f, false, 0, 400};
    default:
        return {2, 1.0f, true, 2048, 1000};
    }
}

} // namespace eng
