#pragma once

#include "platform/ads/IronSourceSdk.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace game
{

// ironSource adapter: interstitials loaded at start, after a miss and after each close; rewarded
// videos fetched by the SDK, their availability kept from its reports.
class FilesAdsManager : public eng::Behaviour
{
public:
    static eng::Ref<FilesAdsManager> instance;
    bool _isRewardedAvailable = false; // last availability the SDK reported

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    bool _showInterstitialAd();
    bool _showRewardedVideoAd();
    void showInterstitialAd();
    void showRewardedVideoAd();

    static void Bind(eng::Binder<FilesAdsManager>& b);

private:
    void AttachEvents(eng::IronSourceEvents& events);
};

} // namespace game
