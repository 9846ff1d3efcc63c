/*
 * Copies the stored reward and balance into two labels every frame, so a change in the profile
 * shows without any notification.
 */
#include "level/ResultsBalance.h"

#include "platform/engine/Registry.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <string>

namespace game
{

using namespace eng;

namespace
{
void ShowNumber(const Ref<ui::Text>& label, int value)
{
    if (!label) return;
    std::string text = std::to_string(value);
    // Leaves an unchanged label alone, as this runs every frame.
    if (label->text() != text) label->SetText(std::move(text));
}
} // namespace

void ResultsBalance::Update()
{
    // A negative reward is shown as 0; the balance is shown as stored.
    ShowNumber(rewardText, std::max(0, PlayerPrefs::GetInt(kTotalEarning)));
    ShowNumber(balanceText, PlayerPrefs::GetInt(kEarning));
}

void ResultsBalance::Bind(Binder<ResultsBalance>& b)
{
    b.MB_FIELD(rewardText).MB_FIELD(balanceText);
}

REGISTER_CLASS(ResultsBalance, eng::Behaviour);

} // namespace game
