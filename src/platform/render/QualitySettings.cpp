#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <atomic>

namespace eng
{

namespace
{
std::atomic<int> g_qualityLevel{QualitySettings::kLevelCount - 1};
} // namespace

void QualitySettings::SetQualityLevel(int level)
{
    g_qualityLevel = std::clamp(level, 0, kLevelCount - 1);
}

int QualitySettings::GetQualityLevel()
{
    return g_qualityLevel;
}

} // namespace eng
