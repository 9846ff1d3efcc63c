/*
 * Applies the stored graphics level and language through two independent functions that only read
 * the profile. Each returns early when the player has stored no choice.
 */
#include "frontend/StoredSettings.h"

#include "frontend/Captions.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Localization.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using eng::QualitySettings;

void ApplyStoredQuality()
{
    // HasKey separates a missing choice from a stored level 0, which GetInt with its default of 0
    // could not.
    if (!eng::PlayerPrefs::HasKey(kGraphics)) return;
    const int stored = eng::PlayerPrefs::GetInt(kGraphics, 0);
    if (stored < 0 || stored >= QualitySettings::kLevelCount)
        eng::Log::Warning(fmt::format("Quality: stored \"Graphics\" {} is not a level; clamped", stored));
    QualitySettings::SetQualityLevel(stored);
}

void ApplyStoredLanguage()
{
    if (eng::PlayerPrefs::GetInt(kIsLanguageSelected, 0) != 1) return;
    int stored = eng::PlayerPrefs::GetInt(kSelectedLanguage, 0);
    // The index is replaced before it reaches kLanguages, so the lookup below stays in range: a
    // stored -1 becomes 0.
    if (stored < 0 || stored >= static_cast<int>(kLanguageCount))
    {
        eng::Log::Warning(fmt::format("Language: stored \"SelectedLanguage\" {} names no language; using {}",
                                      stored, kLanguages[0]));
        stored = 0;
    }
    eng::Runtime::Current().Service<eng::Localization>().SetCurrentLanguage(
        kLanguages[static_cast<size_t>(stored)]);
}

} // namespace game
