/*
 * Turns a watched rewarded video into earnings by checking two independent preference flags and
 * clearing each one it pays.
 */
#include "ads/OnRewardedComplete.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Earning.h"
#include "profile/ProfileKeys.h"

namespace game
{

eng::Ref<OnRewardedComplete> OnRewardedComplete::instance;

void OnRewardedComplete::Awake()
{
    // A second handler removes its whole game object, not just this component, so the first one
    // stays the only target of RewardWatchedVideo.
    if (instance && instance.Get() != this)
    {
        eng::Destroy(gameObject());
        return;
    }
    instance = this;
}

// Both flags can be due at once, and then one video pays both: with a stored kDailyGet of 250,
// that is 100 + 250 = 350.
void OnRewardedComplete::GiveReward()
{
    using eng::PlayerPrefs;
    if (PlayerPrefs::GetInt(kFreeCash) == 1)
    {
        PlayerPrefs::SetInt(kFreeCash, 0);
        AddToEarning(kFreeCashReward);
    }
    if (PlayerPrefs::GetInt(kDoubleDailyReward) == 1)
    {
        AddToEarning(PlayerPrefs::GetInt(kDailyGet));
        PlayerPrefs::SetInt(kDoubleDailyReward, 0);
    }
}

void OnRewardedComplete::RewardWatchedVideo()
{
    if (OnRewardedComplete* handler = instance.Get())
        handler->GiveReward();
    else
        eng::Log::Error("OnRewardedComplete: a rewarded video was watched but there is no reward handler; "
                        "the due rewards wait for the next video");
}

void OnRewardedComplete::Bind(eng::Binder<OnRewardedComplete>& b)
{
    b.Op("GiveReward", &OnRewardedComplete::GiveReward)
        .Static("instance", [] { return eng::detail::WriteValue(instance); });
}

REGISTER_CLASS(OnRewardedComplete, eng::Behaviour);

} // namespace game
