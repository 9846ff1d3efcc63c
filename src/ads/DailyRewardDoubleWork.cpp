/*
 * Answers the daily-reward double button by requesting a rewarded video and leaving a preference
 * flag that marks the doubled amount as due.
 */
#include "ads/DailyRewardDoubleWork.h"

#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "platform/engine/Registry.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace game
{

void DailyRewardDoubleWork::DailyRewardDouble()
{
    if (!IsNetworkReachable())
    {
        ShowToast("No Internet Connection");
        return;
    }
    AdsLoader::instance->FreeCash();
    // The flag outlives this call: OnRewardedComplete::GiveReward pays the kDailyGet amount on it,
    // then resets it to 0.
    eng::PlayerPrefs::SetInt(kDoubleDailyReward, 1);
}

void DailyRewardDoubleWork::Bind(eng::Binder<DailyRewardDoubleWork>& b)
{
    b.MB_OP(DailyRewardDouble);
}

REGISTER_CLASS(DailyRewardDoubleWork, eng::Behaviour);

} // namespace game
