/*
 * Holds the process-wide quality level and a flag saying whether that level was picked on purpose.
 * Setting a level clamps it and raises the flag, while a reset restores the top level and lowers
 * it. The software fallback reads the flag first, so it replaces only an unchosen level.
 */
#include "platform/render/QualitySettings.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace eng
{

namespace
{
std::atomic<int> g_qualityLevel{QualitySettings::kLevelCount - 1};
std::atomic<bool> g_qualityChosen{false};
} // namespace

void QualitySettings::SetQualityLevel(int level)
{
    g_qualityLevel = std::clamp(level, 0, kLevelCount - 1);
    g_qualityChosen = true;
}

bool QualitySettings::IsChosen()
{
    return g_qualityChosen;
}

void QualitySettings::Reset()
{
    g_qualityLevel = kLevelCount - 1;
    g_qualityChosen = false;
}

bool QualitySettings::IsSoftwareRenderer(std::string_view rendererDescription)
{
    for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
    {
        if (rendererDescription.find(name) != std::string_view::npos) return true;
    }
    return false;
}

void QualitySettings::UseSoftwareDefault(std::string_view rendererDescription)
{
    if (!IsSoftwareRenderer(rendererDescription)) return;
    if (g_qualityChosen)
    {
        Log::Info("Quality: a software rasteriser; keeping the chosen level " + std::to_string(g_qualityLevel.load()));
        return;
    }
    Log::Info("Quality: a software rasteriser and no stored choice; starting at level 0");
    // Written directly, not through SetQualityLevel, so the flag stays false and this default does
    // not pass for a choice.
    g_qualityLevel = 0;
}

int QualitySettings::GetQualityLevel()
{
    return g_qualityLevel;
}

} // namespace eng
