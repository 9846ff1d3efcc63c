/*
 * Declares the ironSource interface: callers assign handlers in events, call Init once per ad unit
 * they use, then load, query and show. Results come back through those handlers rather than as
 * return values, with errors and rewards carried by small structs. The private flags record which
 * units are initialised and what availability was last announced.
 */
#pragma once

#include "platform/ads/AdSdkBase.h"

#include <functional>
#include <string>
#include <string_view>

namespace eng
{

// Selects which unit Init enables; using both takes two calls.
enum class IronSourceAdUnit
{
    RewardedVideo,
    Interstitial,
};

// Passed to the load-failed and show-failed handlers. A failed interstitial load carries code 509,
// a refused show 520.
struct IronSourceError
{
    int code = 0;
    std::string description;
    std::string ToString() const;
};

// Describes the reward of a finished video; the implementation fills it with one "Virtual Item"
// for "DefaultRewardedVideo".
struct IronSourcePlacement
{
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

// The SDK's events; set the ones you need.
struct IronSourceEvents
{
    std::function<void()> onInterstitialAdReady;
    std::function<void(const IronSourceError&)> onInterstitialAdLoadFailed;
    std::function<void()> onInterstitialAdShowSucceeded;
    std::function<void(const IronSourceError&)> onInterstitialAdShowFailed;
    std::function<void()> onInterstitialAdClicked;
    std::function<void()> onInterstitialAdOpened;
    std::function<void()> onInterstitialAdClosed;
    std::function<void()> onRewardedVideoAdOpened;
    std::function<void()> onRewardedVideoAdClosed;
    // Raised only when the value differs from the last one reported, so a handler should keep the
    // state it is given.
    std::function<void(bool)> onRewardedVideoAvailabilityChanged;
    std::function<void()> onRewardedVideoAdStarted;
    std::function<void()> onRewardedVideoAdEnded;
    std::function<void(const IronSourcePlacement&)> onRewardedVideoAdRewarded;
    std::function<void(const IronSourceError&)> onRewardedVideoAdShowFailed;
};

// Desktop stand-in of the ironSource SDK. It fetches rewarded videos by itself (after the
// rewarded-video initialisation and after each show) and reports availability changes.
class IronSourceSdk : public AdSdkBase
{
public:
    static constexpr std::string_view kNetwork = "ironsource";
    explicit IronSourceSdk(Runtime& runtime) : AdSdkBase(runtime, std::string(kNetwork)) {}

    void Init(const std::string& appKey, IronSourceAdUnit unit);
    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();
    bool IsRewardedVideoAvailable();
    void ShowRewardedVideo();
    void ValidateIntegration();
    void OnApplicationPause(bool paused);

    // Overridden so that changing the rewarded fill directly also announces the new availability,
    // as a finished fetch does.
    void SetFill(AdKind kind, bool ready, std::optional<float> latency = std::nullopt) override;

    IronSourceEvents events;
    bool paused() const { return mPaused; }
    bool rewardedInitialised() const { return mRewardedInit; }
    bool interstitialInitialised() const { return mInterstitialInit; }

private:
    void FetchRewarded();
    void ReportAvailability();
    bool mRewardedInit = false;
    bool mInterstitialInit = false;
    // Holds the last value given to OnApplicationPause; it does not hold back loads or events
    // here.
    bool mPaused = false;
    // Starts false, so a first fetch that fails raises no availability event and the first one
    // reported is true.
    bool mReportedAvailable = false;
};

} // namespace eng
