#pragma once

#include "platform/ads/ApplovinSdk.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace game
{

// AppLovin adapter: preloads one interstitial and one rewarded video, and turns the SDK's
// "REWARDAPPROVEDINFO" event into a reward. The SDK key is the setting /ads/applovin/sdkKey.
class ApplovinController : public eng::Behaviour, public eng::ApplovinEventReceiver
{
public:
    static eng::Ref<ApplovinController> instance;
    bool IsPreloadingRewardedVideo = false; // a rewarded video was asked for and not yet shown

    void Start() override;
    bool _ShowInterstitial();
    bool _ShowRewardedInterstitial();
    void onAppLovinEventReceived(std::string ev) override;

    static void Bind(eng::Binder<ApplovinController>& b);
};

} // namespace game
