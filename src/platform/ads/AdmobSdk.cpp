#include "platform/ads/AdmobSdk.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng
{

namespace
{

template <typename Handler, typename Args>
void Raise(const Handler& handler, const Args& args)
{
    if (handler) handler(args);
}

} // namespace

std::string AdmobReward::ToString() const
{
    return fmt::format("Reward: {} {}", type, amount);
}

const char* AdmobPositionName(AdmobPosition position)
{
    switch (position)
    {
    case AdmobPosition::Top:
        return "Top";
    case AdmobPosition::TopLeft:
        return "TopLeft";
    case AdmobPosition::TopRight:
        return "TopRight";
    case AdmobPosition::Bottom:
        return "Bottom";
    case AdmobPosition::BottomLeft:
        return "BottomLeft";
    case AdmobPosition::BottomRight:
        return "BottomRight";
    case AdmobPosition::Center:
        return "Center";
    }
    return "Bottom";
}

AdmobSdk::AdmobSdk(Runtime& runtime) : AdSdkBase(runtime, "admob") {}

void AdmobSdk::Initialize(const std::string& appId)
{
    CheckFault();
    if (appId.empty()) Log::Warning("AdMob initialised without an app id");
    mInitialized = true;
}

std::shared_ptr<AdmobInterstitialAd> AdmobSdk::CreateInterstitial(const std::string& adUnitId)
{
    CheckFault();
    return std::make_shared<AdmobInterstitialAd>(*this, adUnitId);
}

std::shared_ptr<AdmobBannerView> AdmobSdk::CreateBanner(const std::string& adUnitId, AdmobSize size,
                                                        AdmobPosition position)
{
    CheckFault();
    return std::make_shared<AdmobBannerView>(*this, adUnitId, size, position);
}

void AdmobInterstitialAd::LoadAd(const AdmobRequest&)
{
    mSdk.CheckFault();
    std::weak_ptr<AdmobInterstitialAd> weak = weak_from_this();
    mSdk.StartLoad(AdKind::Interstitial,
                   [weak](bool filled)
                   {
                       auto self = weak.lock();
                       if (!self || self->mDestroyed) return;
                       if (filled)
                           Raise(self->OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(self->OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

bool AdmobInterstitialAd::IsLoaded() const
{
    mSdk.CheckFault();
    return !mDestroyed && mSdk.fill(AdKind::Interstitial).ready;
}

void AdmobInterstitialAd::Show()
{
    mSdk.CheckFault();
    if (mDestroyed) return;
    // The shown ad reports its own opening and closing even when a new one replaced it meanwhile.
    std::shared_ptr<AdmobInterstitialAd> self = shared_from_this();
    mSdk.PresentLoaded(AdKind::Interstitial, "",
                       [self](AdResult)
                       {
                           Raise(self->OnAdOpening, AdmobEventArgs{});
                           Raise(self->OnAdClosed, AdmobEventArgs{});
                       });
}

void AdmobRewardBasedVideoAd::LoadAd(const AdmobRequest&, const std::string&)
{
    mSdk.CheckFault();
    mSdk.StartLoad(AdKind::Rewarded,
                   [this](bool filled)
                   {
                       if (filled)
                           Raise(OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

bool AdmobRewardBasedVideoAd::IsLoaded() const
{
    mSdk.CheckFault();
    return mSdk.fill(AdKind::Rewarded).ready;
}

void AdmobRewardBasedVideoAd::Show()
{
    mSdk.CheckFault();
    mSdk.PresentLoaded(AdKind::Rewarded, "",
                       [this](AdResult result)
                       {
                           Raise(OnAdOpening, AdmobEventArgs{});
                           Raise(OnAdStarted, AdmobEventArgs{});
                           if (result == AdResult::Finished && OnAdRewarded)
                               OnAdRewarded(AdmobReward{"Reward", 1.0});
                           Raise(OnAdClosed, AdmobEventArgs{});
                       });
}

void AdmobBannerView::LoadAd(const AdmobRequest&)
{
    mSdk.CheckFault();
    std::weak_ptr<AdmobBannerView> weak = weak_from_this();
    mSdk.StartLoad(AdKind::Banner,
                   [weak](bool filled)
                   {
                       auto self = weak.lock();
                       if (!self || self->mDestroyed) return;
                       self->mLoaded = filled;
                       self->Publish();
                       if (filled)
                           Raise(self->OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(self->OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

void AdmobBannerView::Show()
{
    mSdk.CheckFault();
    mVisible = true;
    Publish();
}

void AdmobBannerView::Hide()
{
    mSdk.CheckFault();
    mVisible = false;
    Publish();
}

void AdmobBannerView::SetPosition(AdmobPosition position)
{
    mSdk.CheckFault();
    mPosition = position;
    Publish();
}

void AdmobBannerView::Destroy()
{
    mSdk.CheckFault();
    mDestroyed = true;
    mVisible = false;
    Publish();
}

void AdmobBannerView::Publish()
{
    BannerState& banner = mSdk.overlay().banner();
    banner.network = "admob";
    banner.position = AdmobPositionName(mPosition);
    banner.visible = mVisible && !mDestroyed;
}

} // namespace eng
