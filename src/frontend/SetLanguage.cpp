/*
 * Applies and stores the interface language and keeps one tick beside it. Awake either makes the
 * first choice or restores the stored one, and ChangeLanguage handles later taps. Both check the
 * index with Known before ApplyLanguage, which uses it unchecked.
 */
#include "frontend/SetLanguage.h"

#include "frontend/MenuCommon.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Localization.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

// An empty name counts as unknown, since Languages starts as 16 empty entries and a scene may fill
// only some of them.
bool SetLanguage::Known(int index) const
{
    return index >= 0 && index < static_cast<int>(Languages.size()) &&
           !Languages[static_cast<size_t>(index)].empty();
}

// Clears the whole list before setting one, so no earlier tick remains. An index without a tick
// leaves none shown.
void SetLanguage::ShowTick(int index)
{
    for (const Ref<GameObject>& tick : Ticks)
        Show(tick.Get(), false);
    if (index >= 0 && index < static_cast<int>(Ticks.size()))
        Show(Ticks[static_cast<size_t>(index)].Get(), true);
}

void SetLanguage::ApplyLanguage(int index)
{
    Runtime::Current().Service<Localization>().SetCurrentLanguage(Languages[static_cast<size_t>(index)]);
}

void SetLanguage::Awake()
{
    // ChangeLanguage writes the selected mark, so the next launch takes the other path. If entry 0
    // is empty, nothing is stored and the next launch comes through here again.
    if (PlayerPrefs::GetInt(kIsLanguageSelected, 0) != 1)
    {
        ChangeLanguage(0);
        return;
    }
    int stored = PlayerPrefs::GetInt(kSelectedLanguage, 0);
    if (!Known(stored))
    {
        // Shown in language 0 for this launch; the stored value is left as it is.
        Log::Warning(fmt::format("SetLanguage: \"SelectedLanguage\" {} names no language; using {}", stored,
                                 Languages.empty() ? std::string("none") : Languages[0]));
        stored = 0;
    }
    // Checked a second time because the fallback 0 is itself unknown when the list is empty or its
    // first name is.
    if (Known(stored)) ApplyLanguage(stored);
    gameObject()->SetActive(false);
    ShowTick(stored);
}

void SetLanguage::ChangeLanguage(int LanguageID)
{
    if (!Known(LanguageID))
    {
        Log::Warning(fmt::format("SetLanguage: language {} is not in the list; nothing changed", LanguageID));
        return;
    }
    ApplyLanguage(LanguageID);
    PlayerPrefs::SetInt(kIsLanguageSelected, 1);
    PlayerPrefs::SetInt(kSelectedLanguage, LanguageID);
    ShowTick(LanguageID);
}

void SetLanguage::Open()
{
    gameObject()->SetActive(true);
}

void SetLanguage::Close()
{
    gameObject()->SetActive(false);
}

void SetLanguage::Bind(Binder<SetLanguage>& b)
{
    b.MB_FIELD(Languages).MB_FIELD(Ticks).MB_OP(ChangeLanguage).MB_OP(Open).MB_OP(Close);
}

REGISTER_CLASS(SetLanguage, eng::Behaviour);

} // namespace game
