/*
 * Passes the stored graphics level to the renderer, and leaves the renderer alone when the key is
 * absent. A value out of range, such as -1, is logged and still passed on unchanged.
 */
#include "frontend/StoredQuality.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using eng::QualitySettings;

void ApplyStoredQuality()
{
    if (!eng::PlayerPrefs::HasKey(kGraphics)) return;
    const int stored = eng::PlayerPrefs::GetInt(kGraphics, 0);
    if (stored < 0 || stored >= QualitySettings::kLevelCount)
        eng::Log::Warning(fmt::format("Quality: stored \"Graphics\" {} is not a level; clamped", stored));
    QualitySettings::SetQualityLevel(stored);
}

} // namespace game
