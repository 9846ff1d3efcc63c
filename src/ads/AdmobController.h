#pragma once

#include "platform/ads/AdmobSdk.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"

#include <memory>
#include <string>

namespace game
{

class AdIds;

// AdMob adapter: keeps an interstitial and a rewarded video requested ahead, the one banner, and
// reports a watched rewarded video to the reward handler.
class AdmobController : public eng::Behaviour
{
public:
    static eng::Ref<AdmobController> instance;
    std::shared_ptr<eng::AdmobBannerView> bannerView;
    std::shared_ptr<eng::AdmobInterstitialAd> interstitial;
    eng::AdmobRewardBasedVideoAd* rewardBasedVideo = nullptr; // the SDK's shared object
    eng::AdmobRequest request_reward, request_Inter, request_Banner;

    void Start() override;

    bool _ShowInterstitial();
    bool _ShowRewardBasedVideo();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    void ShowBanner_Top() { ShowBannerAt(eng::AdmobPosition::Top); }
    void ShowBanner_TopLeft() { ShowBannerAt(eng::AdmobPosition::TopLeft); }
    void ShowBanner_TopRight() { ShowBannerAt(eng::AdmobPosition::TopRight); }
    void ShowBanner_Bottom() { ShowBannerAt(eng::AdmobPosition::Bottom); }
    void ShowBanner_BottomLeft() { ShowBannerAt(eng::AdmobPosition::BottomLeft); }
    void ShowBanner_BottomRight() { ShowBannerAt(eng::AdmobPosition::BottomRight); }
    void ShowBanner_Center() { ShowBannerAt(eng::AdmobPosition::Center); }
    void HideBanner();
    void DestroyBanner();

    // SDK event handlers.
    void HandleInterstitialLoaded(const eng::AdmobEventArgs& args);
    void HandleInterstitialFailedToLoad(const eng::AdmobFailedToLoadArgs& args);
    void HandleInterstitialOpened(const eng::AdmobEventArgs& args);
    void HandleInterstitialClosed(const eng::AdmobEventArgs& args);
    void HandleInterstitialLeftApplication(const eng::AdmobEventArgs& args);
    void HandleRewardBasedVideoLoaded(const eng::AdmobEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const eng::AdmobFailedToLoadArgs& args);
    void HandleRewardBasedVideoOpened(const eng::AdmobEventArgs& args);
    void HandleRewardBasedVideoStarted(const eng::AdmobEventArgs& args);
    void HandleRewardBasedVideoRewarded(const eng::AdmobReward& args);
    void HandleRewardBasedVideoClosed(const eng::AdmobEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(const eng::AdmobEventArgs& args);
    void HandleAdLoaded(const eng::AdmobEventArgs& args);
    void HandleAdFailedToLoad(const eng::AdmobFailedToLoadArgs& args);
    void HandleAdOpened(const eng::AdmobEventArgs& args);
    void HandleAdClosed(const eng::AdmobEventArgs& args);
    void HandleAdLeftApplication(const eng::AdmobEventArgs& args);

    static void Bind(eng::Binder<AdmobController>& b);

private:
    void SetUp(const AdIds& ids);
    // True, with a log line, when `what` was never made because the set-up failed.
    static bool Missing(bool present, const char* what);
    void ShowBannerAt(eng::AdmobPosition position);
    eng::AdmobSdk& Sdk();

    // Ids kept from the set-up, so later loads do not depend on AdIds staying alive.
    std::string mInterstitialId;
    std::string mRewardedVideoId;
};

} // namespace game
