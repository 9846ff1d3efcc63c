/*
 * Turns ad loads, shows and rewards into text events for one named scene object. A preload call
 * starts a fill through the base class, and its completion sends a loaded or failed event; a show
 * call passes a callback that sends the display and hide events together once the ad has a result.
 * Both paths end in SendEvent, which looks the listener up by name, so SetUnityAdListener must
 * have run before the first event is due. The banner sends no events and works only on the
 * overlay's shared banner state.
 */
#include "platform/ads/ApplovinSdk.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <fmt/format.h>

namespace eng
{

ApplovinSdk::ApplovinSdk(Runtime& runtime) : AdSdkBase(runtime, std::string(kNetwork))
{
    // A setting replaces the reward only when its key is present; otherwise the member defaults
    // stand, giving 10 coins.
    const Settings& settings = runtime.settings();
    if (settings.Has("/ads/applovin/rewardAmount"))
        mRewardAmount = settings.GetInt("/ads/applovin/rewardAmount", mRewardAmount);
    if (settings.Has("/ads/applovin/rewardCurrency"))
        mRewardCurrency = settings.GetString("/ads/applovin/rewardCurrency", mRewardCurrency);
}

void ApplovinSdk::SetSdkKey(const std::string& key)
{
    CheckFault();
    mSdkKey = key;
}

void ApplovinSdk::InitializeSdk()
{
    CheckFault();
    // A missing key is only warned about; initialisation still completes.
    if (mSdkKey.empty()) Log::Warning("AppLovin initialised without an SDK key");
    mInitialized = true;
}

void ApplovinSdk::SetUnityAdListener(const std::string& gameObjectName)
{
    CheckFault();
    mListener = gameObjectName;
}

void ApplovinSdk::SetRewardedVideoUsername(const std::string& userName)
{
    CheckFault();
    mUserName = userName;
}

void ApplovinSdk::PreloadInterstitial()
{
    CheckFault();
    StartLoad(AdKind::Interstitial,
              [this](bool filled) { SendEvent(filled ? "LOADEDINTER" : "LOADINTERFAILED"); });
}

bool ApplovinSdk::HasPreloadedInterstitial()
{
    CheckFault();
    return fill(AdKind::Interstitial).ready;
}

void ApplovinSdk::ShowInterstitial()
{
    CheckFault();
    // The result of PresentLoaded is ignored, so a show that is not accepted sends no event from
    // here.
    PresentLoaded(AdKind::Interstitial, "",
                  [this](AdResult)
                  {
                      SendEvent("DISPLAYEDINTER");
                      SendEvent("HIDDENINTER");
                  });
}

void ApplovinSdk::LoadRewardedInterstitial()
{
    CheckFault();
    StartLoad(AdKind::Rewarded,
              [this](bool filled) { SendEvent(filled ? "LOADEDREWARDED" : "LOADREWARDEDFAILED"); });
}

bool ApplovinSdk::IsIncentInterstitialReady()
{
    CheckFault();
    return fill(AdKind::Rewarded).ready;
}

void ApplovinSdk::ShowRewardedInterstitial()
{
    CheckFault();
    PresentLoaded(AdKind::Rewarded, "",
                  [this](AdResult result)
                  {
                      SendEvent("DISPLAYEDREWARDED");
                      SendEvent("VIDEOBEGAN");
                      SendEvent("VIDEOSTOPPED");
                      // Only a finished video earns the reward: with the defaults the text is
                      // "REWARDAPPROVEDINFO|10|coins". A skipped one sends USERCLOSEDEARLY, and
                      // any other result goes straight to HIDDENREWARDED.
                      if (result == AdResult::Finished)
                          SendEvent(fmt::format("REWARDAPPROVEDINFO|{}|{}", mRewardAmount, mRewardCurrency));
                      else if (result == AdResult::Skipped)
                          SendEvent("USERCLOSEDEARLY");
                      SendEvent("HIDDENREWARDED");
                  });
}

void ApplovinSdk::ShowAd(float x, float y)
{
    CheckFault();
    BannerState& banner = overlay().banner();
    banner.network = kNetwork;
    // The exact float comparison works for the literals 0.5 and 1; any other point is kept as
    // text, so (0.25, 0.5) becomes "0.25,0.5".
    banner.position = (x == 0.5f && y == 1.0f) ? std::string("BottomCenter") : fmt::format("{},{}", x, y);
    banner.visible = fill(AdKind::Banner).ready;
    // Without a ready fill the banner stays hidden until the load completes, and a failed load
    // leaves it hidden.
    if (!banner.visible)
        StartLoad(AdKind::Banner, [this](bool filled) { overlay().banner().visible = filled; });
}

void ApplovinSdk::SendEvent(const std::string& text)
{
    // The lookup is repeated for each event, so the listener object may be created or replaced
    // between events.
    GameObject* target = mListener.empty() ? nullptr : GameObject::Find(mListener);
    if (target == nullptr)
    {
        Log::Warning("AppLovin event with no receiver: " + text);
        return;
    }
    for (const auto& component : target->components())
    {
        // The receiver interface is separate from the component type, hence the dynamic_cast. If
        // several components implement it, each gets the text.
        if (auto* receiver = dynamic_cast<ApplovinEventReceiver*>(component.get()))
            Deliver([&] { receiver->onAppLovinEventReceived(text); });
    }
}

} // namespace eng
