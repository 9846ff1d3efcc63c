/*
 * Runs interstitial and rewarded ads through the base class's fills and reports the outcome
 * through the handlers in events. Interstitials are loaded on request, while rewarded videos are
 * fetched on initialisation and again after each completed show. Each ad unit has its own
 * initialised flag, which gates its readiness query and its show. Changes in rewarded readiness
 * pass through ReportAvailability, which drops repeats.
 */
#include "platform/ads/IronSourceSdk.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng
{

namespace
{

// Handlers are optional, and calling an empty std::function would throw, so each event is raised
// through this check.
template <typename Handler, typename... Args>
void Raise(const Handler& handler, const Args&... args)
{
    if (handler) handler(args...);
}

} // namespace

std::string IronSourceError::ToString() const
{
    // For example, "code: 509, description: No ads to show".
    return fmt::format("code: {}, description: {}", code, description);
}

void IronSourceSdk::Init(const std::string& appKey, IronSourceAdUnit unit)
{
    CheckFault();
    if (appKey.empty()) Log::Warning("ironSource initialised without an app key");
    if (unit == IronSourceAdUnit::RewardedVideo)
    {
        // The flag is set before the fetch, so the unit already counts as initialised when the
        // load completes. Calling Init again for this unit starts another fetch.
        mRewardedInit = true;
        FetchRewarded();
    }
    else
    {
        mInterstitialInit = true;
    }
}

void IronSourceSdk::LoadInterstitial()
{
    CheckFault();
    // Loading does not depend on Init, but IsInterstitialReady and ShowInterstitial do, so an ad
    // filled before Init cannot be shown until then.
    StartLoad(AdKind::Interstitial,
              [this](bool filled)
              {
                  if (filled)
                      Raise(events.onInterstitialAdReady);
                  else
                      Raise(events.onInterstitialAdLoadFailed, IronSourceError{509, "No ads to show"});
              });
}

bool IronSourceSdk::IsInterstitialReady()
{
    CheckFault();
    return mInterstitialInit && fill(AdKind::Interstitial).ready;
}

void IronSourceSdk::ShowInterstitial()
{
    CheckFault();
    // The flag is tested first, so an uninitialised unit never reaches PresentLoaded. Either
    // refusal leads to the same show-failed event, with code 520.
    if (!mInterstitialInit || !PresentLoaded(AdKind::Interstitial, "",
                                             [this](AdResult)
                                             {
                                                 Raise(events.onInterstitialAdOpened);
                                                 Raise(events.onInterstitialAdShowSucceeded);
                                                 Raise(events.onInterstitialAdClosed);
                                             }))
    {
        Post([this] { Raise(events.onInterstitialAdShowFailed, IronSourceError{520, "No ads to show"}); });
    }
}

bool IronSourceSdk::IsRewardedVideoAvailable()
{
    CheckFault();
    return mRewardedInit && fill(AdKind::Rewarded).ready;
}

void IronSourceSdk::ShowRewardedVideo()
{
    CheckFault();
    bool shown = mRewardedInit &&
                 PresentLoaded(AdKind::Rewarded, "",
                               [this](AdResult result)
                               {
                                   Raise(events.onRewardedVideoAdOpened);
                                   Raise(events.onRewardedVideoAdStarted);
                                   // Ended and rewarded are raised only for a finished video; any
                                   // other result goes from started straight to closed.
                                   if (result == AdResult::Finished)
                                   {
                                       Raise(events.onRewardedVideoAdEnded);
                                       Raise(events.onRewardedVideoAdRewarded,
                                             IronSourcePlacement{"DefaultRewardedVideo", "Virtual Item", 1});
                                   }
                                   Raise(events.onRewardedVideoAdClosed);
                                   // The next fetch starts after the closed event, so handlers see
                                   // this show complete before a new load begins.
                                   FetchRewarded();
                               });
    if (!shown)
    {
        Post([this] { Raise(events.onRewardedVideoAdShowFailed, IronSourceError{520, "No ads to show"}); });
        return;
    }
    // The show may have used up the ready ad, so the change is announced now instead of waiting
    // for the next fetch.
    ReportAvailability();
}

void IronSourceSdk::ValidateIntegration()
{
    CheckFault();
    Log::Info("ironSource integration: desktop stand-in, nothing to validate");
}

void IronSourceSdk::OnApplicationPause(bool paused)
{
    mPaused = paused;
}

void IronSourceSdk::SetFill(AdKind kind, bool ready, std::optional<float> latency)
{
    // The base must store the new fill first, because ReportAvailability reads it back. Before
    // rewarded initialisation the change is stored but not announced.
    AdSdkBase::SetFill(kind, ready, latency);
    if (kind == AdKind::Rewarded && mRewardedInit) ReportAvailability();
}

void IronSourceSdk::FetchRewarded()
{
    StartLoad(AdKind::Rewarded, [this](bool) { ReportAvailability(); });
}

void IronSourceSdk::ReportAvailability()
{
    bool available = fill(AdKind::Rewarded).ready;
    // Only changes are reported: readiness of true, true, false yields two events, true then
    // false.
    if (available == mReportedAvailable) return;
    mReportedAvailable = available;
    // The value is captured by copy, so the event carries the readiness seen here even if the fill
    // changes before it is delivered.
    Post([this, available] { Raise(events.onRewardedVideoAvailabilityChanged, available); });
}

} // namespace eng
