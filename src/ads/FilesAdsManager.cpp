/*
 * Connects the game to the ironSource SDK for interstitials and rewarded videos. Start takes the
 * key from the scene's AdIds, sets up both ad units, requests the first interstitial and installs
 * the event handlers. The show methods ask the SDK whether an ad is ready and either show it or
 * report a miss, in two styles: the underscored ones return a bool, the others handle the miss
 * themselves. Outcomes come back later through the handlers, which log them, keep the interstitial
 * supply going and pass a watched video on to OnRewardedComplete.
 */
#include "ads/FilesAdsManager.h"

#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "ads/OnRewardedComplete.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace game
{

eng::Ref<FilesAdsManager> FilesAdsManager::instance;

namespace
{

eng::IronSourceSdk& IronSource()
{
    return eng::Runtime::Current().Service<eng::IronSourceSdk>();
}

// Logs one line per SDK event, for example "FilesAdsManager --> Callback:
// InterstitialAdClosedEvent()"; a non-empty detail follows after a space.
void Callback(const std::string& name, const std::string& detail = "")
{
    eng::Log::Info("FilesAdsManager --> Callback: " + name + "()" + (detail.empty() ? "" : " " + detail));
}

} // namespace

void FilesAdsManager::Awake()
{
    // The first component to wake keeps the slot. A later one leaves it alone and, unlike in
    // OnRewardedComplete, is not destroyed.
    if (!instance) instance = this;
}

void FilesAdsManager::Start()
{
    const AdIds* ids = AdIds::_instance.Get();
    if (ids == nullptr)
    {
        // Left uninitialised, the SDK reports nothing ready, so every request misses.
        eng::Log::Error(
            "FilesAdsManager: no AdIds in the scene; ironSource is not set up and its requests miss");
        return;
    }
    eng::IronSourceSdk& sdk = IronSource();
    const std::string& key = ids->IronSourceAdId;
    // One key serves both ad units, each of which is initialised by its own call.
    sdk.Init(key, eng::IronSourceAdUnit::RewardedVideo);
    sdk.Init(key, eng::IronSourceAdUnit::Interstitial);
    // Interstitials have to be requested explicitly, so the first one is asked for here, well
    // before a placement needs it.
    sdk.LoadInterstitial();
    AttachEvents(sdk.events);
    sdk.ValidateIntegration();
}

void FilesAdsManager::OnApplicationPause(bool paused)
{
    IronSource().OnApplicationPause(paused);
}

void FilesAdsManager::AttachEvents(eng::IronSourceEvents& events)
{
    // The handlers stay in the SDK's event table and may outlive this component. They therefore
    // capture a Ref instead of the raw pointer, and each one returns at once when the Ref no
    // longer yields an object.
    eng::Ref<FilesAdsManager> self(this);
    auto live = [self] { return self.Get() != nullptr; };
    events.onInterstitialAdReady = [live]
    {
        if (!live()) return;
        Callback("InterstitialAdReadyEvent");
        AdsLoader::DebugLog("IronSource Interstitial Ad Ready Event Received.");
    };
    events.onInterstitialAdLoadFailed = [live](const eng::IronSourceError& error)
    {
        if (!live()) return;
        Callback("InterstitialAdLoadFailedEvent", error.ToString());
        AdsLoader::DebugLog("IronSource Interstitial Ad Failed To Load Event Received: " + error.ToString());
    };
    events.onInterstitialAdShowSucceeded = [live]
    {
        if (!live()) return;
        Callback("InterstitialAdShowSucceededEvent");
        AdsLoader::DebugLog("IronSource Interstitial Ad Show Successful Event Received.");
    };
    events.onInterstitialAdShowFailed = [live](const eng::IronSourceError& error)
    {
        if (!live()) return;
        Callback("InterstitialAdShowFailedEvent", error.ToString());
        AdsLoader::DebugLog("IronSource Interstitial Ad Failed To Show Event Received: " + error.ToString());
    };
    events.onInterstitialAdClicked = [live]
    {
        if (!live()) return;
        Callback("InterstitialAdClickedEvent");
        AdsLoader::DebugLog("IronSource Interstitial Ad Click Event.");
    };
    events.onInterstitialAdOpened = [live]
    {
        if (!live()) return;
        Callback("InterstitialAdOpenedEvent");
        AdsLoader::DebugLog("IronSource Interstitial Ad Open Event Received.");
    };
    events.onInterstitialAdClosed = [live]
    {
        if (!live()) return;
        Callback("InterstitialAdClosedEvent");
        AdsLoader::DebugLog("IronSource Interstitial Ad Close Event Received.");
        // An interstitial is used up by showing it, so closing one requests the next. Without
        // this, the next show request would miss and only then start a load.
        IronSource().LoadInterstitial();
    };
    events.onRewardedVideoAdOpened = [live]
    {
        if (!live()) return;
        Callback("RewardedVideoAdOpenedEvent");
        AdsLoader::DebugLog("IronSource Rewarded Ad Open Event Received.");
    };
    events.onRewardedVideoAdClosed = [live]
    {
        if (!live()) return;
        Callback("RewardedVideoAdClosedEvent");
        AdsLoader::DebugLog("IronSource Rewarded Ad Close Event Received.");
    };
    // Captures self rather than live, because this handler needs the manager itself to store the
    // new state.
    events.onRewardedVideoAvailabilityChanged = [self](bool available)
    {
        FilesAdsManager* manager = self.Get();
        if (manager == nullptr) return;
        Callback("RewardedVideoAvailabilityChangedEvent", available ? "True" : "False");
        AdsLoader::DebugLog(std::string("IronSource Rewarded Ad Availability Changed ") +
                            (available ? "True" : "False") + " Event Received.");
        // Only a record of the last report, exposed through Bind. The show methods in this class
        // query the SDK directly and do not read it.
        manager->_isRewardedAvailable = available;
    };
    events.onRewardedVideoAdStarted = [live]
    {
        if (!live()) return;
        Callback("RewardedVideoAdStartedEvent");
        AdsLoader::DebugLog("IronSource Rewarded Ad Started Event Received.");
    };
    events.onRewardedVideoAdEnded = [live]
    {
        if (!live()) return;
        Callback("RewardedVideoAdEndedEvent");
        AdsLoader::DebugLog("IronSource Rewarded Ad Ended Event Received.");
    };
    events.onRewardedVideoAdRewarded = [live](const eng::IronSourcePlacement& placement)
    {
        if (!live()) return;
        Callback("RewardedVideoAdRewardedEvent", placement.rewardName);
        // Payment hangs on this event alone; the closed and ended handlers only log. What is paid
        // depends on the preference flags that GiveReward reads, while the placement's reward name
        // is used just for the log.
        OnRewardedComplete::RewardWatchedVideo();
        AdsLoader::DebugLog("IronSource Rewarded Ad Give Reward Event Received.");
    };
    // A failed show pays nothing and leaves the reward flags as they are.
    events.onRewardedVideoAdShowFailed = [live](const eng::IronSourceError& error)
    {
        if (!live()) return;
        Callback("RewardedVideoAdShowFailedEvent", error.ToString());
    };
}

// Returns true once the SDK has been told to show, not when the ad has finished. On a miss it
// starts a load, so that a later call can succeed, and returns false so that the caller can react.
bool FilesAdsManager::_showInterstitialAd()
{
    eng::IronSourceSdk& sdk = IronSource();
    if (sdk.IsInterstitialReady())
    {
        sdk.ShowInterstitial();
        return true;
    }
    sdk.LoadInterstitial();
    AdsLoader::DebugLog("IronSource interstitial not available yet.");
    return false;
}

// Same contract as _showInterstitialAd, except that a miss starts no load: the SDK fetches
// rewarded videos on its own.
bool FilesAdsManager::_showRewardedVideoAd()
{
    eng::IronSourceSdk& sdk = IronSource();
    if (sdk.IsRewardedVideoAvailable())
    {
        sdk.ShowRewardedVideo();
        return true;
    }
    return false;
}

// The variant without a result: on a miss it requests a new interstitial for later and hands the
// current request to AdsLoader::ShowVideoAds_VideoAd.
void FilesAdsManager::showInterstitialAd()
{
    eng::IronSourceSdk& sdk = IronSource();
    if (sdk.IsInterstitialReady())
    {
        sdk.ShowInterstitial();
        return;
    }
    sdk.LoadInterstitial();
    AdsLoader::instance->ShowVideoAds_VideoAd();
}

void FilesAdsManager::showRewardedVideoAd()
{
    eng::IronSourceSdk& sdk = IronSource();
    if (sdk.IsRewardedVideoAvailable())
    {
        sdk.ShowRewardedVideo();
        return;
    }
    eng::Log::Info("FilesAdsManager: no rewarded video available");
    // The player sees the toast only if the stored string is exactly "Yes"; with any other value
    // the miss is just logged.
    if (eng::PlayerPrefs::GetString(kIsFreeCash) == "Yes") ShowToast("Sorry! No Video Available.");
}

void FilesAdsManager::Bind(eng::Binder<FilesAdsManager>& b)
{
    b.MB_FIELD(_isRewardedAvailable)
        .MB_OP(_showInterstitialAd)
        .MB_OP(_showRewardedVideoAd)
        .MB_OP(showInterstitialAd)
        .MB_OP(showRewardedVideoAd)
        .MB_STATIC(instance);
}

REGISTER_CLASS(FilesAdsManager, eng::Behaviour);

} // namespace game
