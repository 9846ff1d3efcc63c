/*
 * Sets up AdMob's rewarded video, interstitial and bottom banner once, then serves show requests
 * from ads loaded ahead of time. Start claims the static instance, copies the ids and calls SetUp,
 * which makes the SDK objects, binds their events to the Handle methods and starts the first
 * loads. Each show request reports whether an ad was ready and asks for the next load in either
 * case, so a failed load is tried again at the next request and not by a timer. Events mostly end
 * in log lines; the rewarded one also pays the player.
 */
#include "ads/AdmobController.h"

#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "ads/OnRewardedComplete.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <fmt/format.h>

namespace game
{

eng::Ref<AdmobController> AdmobController::instance;

// Looked up in the current runtime at each use; no reference to the service is kept in the
// component.
eng::AdmobSdk& AdmobController::Sdk()
{
    return eng::Runtime::Current().Service<eng::AdmobSdk>();
}

void AdmobController::Start()
{
    // A second adapter destroys its whole game object and returns before it touches the SDK, so
    // the handlers and ads of the first one stay as they are.
    if (instance && instance.Get() != this)
    {
        eng::Destroy(gameObject());
        return;
    }
    // Claimed before the set-up is tried, so callers find an adapter that answers false, not a
    // missing one, when the ids are absent or SetUp throws.
    instance = this;
    // Every request checks the SDK object it needs, so a set-up that failed (or never ran) leaves
    // AdMob a network with nothing ready and the sequencer moves on to the next one.
    const AdIds* ids = AdIds::_instance.Get();
    if (ids == nullptr)
    {
        eng::Log::Error("AdmobController: no AdIds in the scene; AdMob is not set up and its requests miss");
        return;
    }
    // Must precede SetUp, whose calls to CreateInterstitial and RequestRewardBasedVideo read these
    // copies.
    mInterstitialId = ids->AdmobInterstitialId;
    mRewardedVideoId = ids->AdmobRewardedVideoId;
    try
    {
        // What SetUp made before an exception stays usable. If CreateBanner throws, for instance,
        // the rewarded video and interstitial exist with their handlers but have no load under
        // way; the first show request for each then starts one.
        SetUp(*ids);
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string("AdmobController: set-up failed, what it did not make misses: ") +
                        error.what());
    }
}

// The order matters: the SDK is initialised before objects are taken from it, handlers are
// attached before the matching load, and the loads for the two full-screen ads come last.
void AdmobController::SetUp(const AdIds& ids)
{
    eng::AdmobSdk& sdk = Sdk();
    sdk.Initialize(ids.AdmobAppId);
    request_reward = eng::AdmobRequest{};
    request_Inter = eng::AdmobRequest{};
    request_Banner = eng::AdmobRequest{};

    // Handlers hold a weak reference: the SDK outlives every scene object.
    eng::Ref<AdmobController> self(this);
    // Turns a member function into an event handler. The inner lambda is generic so that one
    // helper fits the plain event, failure and reward argument types, and it does nothing once the
    // component is gone.
    auto bind = [self](auto method)
    {
        return [self, method](const auto& args)
        {
            if (AdmobController* live = self.Get()) (live->*method)(args);
        };
    };

    // The SDK owns this object, so it is held as a raw pointer and is not released here, unlike
    // the shared pointers for the interstitial and the banner.
    rewardBasedVideo = &sdk.RewardBasedVideo();
    rewardBasedVideo->OnAdLoaded = bind(&AdmobController::HandleRewardBasedVideoLoaded);
    rewardBasedVideo->OnAdFailedToLoad = bind(&AdmobController::HandleRewardBasedVideoFailedToLoad);
    rewardBasedVideo->OnAdOpening = bind(&AdmobController::HandleRewardBasedVideoOpened);
    rewardBasedVideo->OnAdStarted = bind(&AdmobController::HandleRewardBasedVideoStarted);
    rewardBasedVideo->OnAdRewarded = bind(&AdmobController::HandleRewardBasedVideoRewarded);
    rewardBasedVideo->OnAdClosed = bind(&AdmobController::HandleRewardBasedVideoClosed);
    rewardBasedVideo->OnAdLeavingApplication = bind(&AdmobController::HandleRewardBasedVideoLeftApplication);

    // This first object mainly carries the handlers: RequestInterstitial, called at the end,
    // copies them to a fresh object and loads that one.
    interstitial = sdk.CreateInterstitial(mInterstitialId);
    interstitial->OnAdLoaded = bind(&AdmobController::HandleInterstitialLoaded);
    interstitial->OnAdFailedToLoad = bind(&AdmobController::HandleInterstitialFailedToLoad);
    interstitial->OnAdOpening = bind(&AdmobController::HandleInterstitialOpened);
    interstitial->OnAdClosed = bind(&AdmobController::HandleInterstitialClosed);
    interstitial->OnAdLeavingApplication = bind(&AdmobController::HandleInterstitialLeftApplication);

    bannerView = sdk.CreateBanner(ids.AdmobBannerId, eng::AdmobSize::Banner, eng::AdmobPosition::Bottom);
    bannerView->OnAdLoaded = bind(&AdmobController::HandleAdLoaded);
    bannerView->OnAdFailedToLoad = bind(&AdmobController::HandleAdFailedToLoad);
    bannerView->OnAdOpening = bind(&AdmobController::HandleAdOpened);
    bannerView->OnAdClosed = bind(&AdmobController::HandleAdClosed);
    bannerView->OnAdLeavingApplication = bind(&AdmobController::HandleAdLeftApplication);
    // The banner is loaded at start but hidden at once, so it is ready when ShowBannerAt is called
    // and stays off the screen until then.
    bannerView->LoadAd(request_Banner);
    bannerView->Hide();

    RequestRewardBasedVideo();
    RequestInterstitial();
}

// Answers the opposite of `present`, so a caller can test for the object, log its absence and
// return in one line.
bool AdmobController::Missing(bool present, const char* what)
{
    if (present) return false;
    eng::Log::Warning(std::string("AdmobController: AdMob is not set up; there is no ") + what);
    return true;
}

void AdmobController::RequestRewardBasedVideo()
{
    if (Missing(rewardBasedVideo != nullptr, "rewarded video")) return;
    // The id goes with each load because the shared rewarded object is not created with one, as
    // the interstitial and banner are.
    rewardBasedVideo->LoadAd(request_reward, mRewardedVideoId);
}

void AdmobController::RequestInterstitial()
{
    if (Missing(interstitial != nullptr, "interstitial")) return;
    // A fresh interstitial object for every load, as the SDK expects; the old one goes quiet.
    auto handlers = *interstitial;
    // The copy above has to be taken before this call and before the pointer is reassigned, as it
    // is the source of the five handlers for the new object.
    interstitial->Destroy();
    interstitial = Sdk().CreateInterstitial(mInterstitialId);
    interstitial->OnAdLoaded = handlers.OnAdLoaded;
    interstitial->OnAdFailedToLoad = handlers.OnAdFailedToLoad;
    interstitial->OnAdOpening = handlers.OnAdOpening;
    interstitial->OnAdClosed = handlers.OnAdClosed;
    interstitial->OnAdLeavingApplication = handlers.OnAdLeavingApplication;
    // Loading comes after the handlers are back in place, so an event raised during the call still
    // reaches this component.
    interstitial->LoadAd(request_Inter);
}

// True means that Show was called on a loaded ad, which is the sign for a rotation to stop; false
// lets it go on to the next network.
bool AdmobController::_ShowInterstitial()
{
    if (Missing(interstitial != nullptr, "interstitial"))
    {
        AdsLoader::DebugLog("Admob interstitial not available yet.");
        return false;
    }
    if (interstitial->IsLoaded())
    {
        // Show has to come first: RequestInterstitial destroys the current object and puts an
        // unloaded one in its place.
        interstitial->Show();
        RequestInterstitial();
        return true;
    }
    // A miss also starts a load. The failure handler just logs, so this is where an interstitial
    // that failed to load gets its next try.
    RequestInterstitial();
    AdsLoader::DebugLog("Admob interstitial not available yet.");
    return false;
}

// True means the video was started, not that it was watched; the reward comes later, through
// HandleRewardBasedVideoRewarded.
bool AdmobController::_ShowRewardBasedVideo()
{
    if (Missing(rewardBasedVideo != nullptr, "rewarded video")) return false;
    if (rewardBasedVideo->IsLoaded())
    {
        rewardBasedVideo->Show();
        RequestRewardBasedVideo();
        return true;
    }
    // Gives this call's miss a chance to become a hit next time, as with the interstitial.
    RequestRewardBasedVideo();
    return false;
}

void AdmobController::ShowBannerAt(eng::AdmobPosition position)
{
    if (Missing(bannerView != nullptr, "banner")) return;
    // The position is set while the banner may still be hidden, so it does not first appear at its
    // old place.
    bannerView->SetPosition(position);
    bannerView->Show();
}

void AdmobController::HideBanner()
{
    if (Missing(bannerView != nullptr, "banner")) return;
    bannerView->Hide();
}

void AdmobController::DestroyBanner()
{
    if (Missing(bannerView != nullptr, "banner")) return;
    bannerView->Destroy();
}

// Like most full-screen ad handlers below, this writes twice: to the engine log, and through
// AdsLoader::DebugLog to the on-screen debug text, where the line is dropped if no AdsLoader is
// alive.
void AdmobController::HandleInterstitialLoaded(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleInterstitialLoaded event received");
    AdsLoader::DebugLog("Google Mobile Interstitial Ads Loaded Event Received: " + args.ToString());
}

// Starts no new load, which keeps a device without a connection from requesting in a loop.
void AdmobController::HandleInterstitialFailedToLoad(const eng::AdmobFailedToLoadArgs& args)
{
    eng::Log::Info("HandleInterstitialFailedToLoad event received with message: " + args.message);
    AdsLoader::DebugLog("Google Mobile Interstitial Ads Event Received Failed To Load: " + args.ToString());
}

void AdmobController::HandleInterstitialOpened(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleInterstitialOpened event received");
    AdsLoader::DebugLog("Google Mobile Interstitial Ad Open Event Received: " + args.ToString());
}

void AdmobController::HandleInterstitialClosed(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleInterstitialClosed event received");
    AdsLoader::DebugLog("Google Mobile Interstitial Ad Close Event Received: " + args.ToString());
}

void AdmobController::HandleInterstitialLeftApplication(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleInterstitialLeftApplication event received");
}

void AdmobController::HandleRewardBasedVideoLoaded(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleRewardBasedVideoLoaded event received");
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Loaded Event Received: " + args.ToString());
}

void AdmobController::HandleRewardBasedVideoFailedToLoad(const eng::AdmobFailedToLoadArgs& args)
{
    eng::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Failed To Load Event Received: " + args.ToString());
}

void AdmobController::HandleRewardBasedVideoOpened(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleRewardBasedVideoOpened event received");
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Open Event Received: " + args.ToString());
}

void AdmobController::HandleRewardBasedVideoStarted(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleRewardBasedVideoStarted event received");
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Started Event Received: " + args.ToString());
}

// The one handler here that changes the player's state. The amount and type from the network are
// logged but not passed on, so the size of the payment is not taken from the ad.
void AdmobController::HandleRewardBasedVideoRewarded(const eng::AdmobReward& args)
{
    eng::Log::Info(
        fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", args.amount, args.type));
    OnRewardedComplete::RewardWatchedVideo();
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Give Reward Event Received: " + args.ToString());
}

// Grants nothing: payment hangs on the rewarded event alone, so a close event without one leaves
// the player unpaid.
void AdmobController::HandleRewardBasedVideoClosed(const eng::AdmobEventArgs& args)
{
    eng::Log::Info("HandleRewardBasedVideoClosed event received");
    AdsLoader::DebugLog("Google Mobile Rewarded Ad Closed Event Received: " + args.ToString());
}

void AdmobController::HandleRewardBasedVideoLeftApplication(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

// The banner handlers from here on write to the engine log alone and leave the debug text to the
// full-screen ads.
void AdmobController::HandleAdLoaded(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleAdLoaded event received");
}

void AdmobController::HandleAdFailedToLoad(const eng::AdmobFailedToLoadArgs& args)
{
    // The text differs from the method's name, so search the log for HandleFailedToReceiveAd to
    // find banner failures.
    eng::Log::Info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void AdmobController::HandleAdOpened(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleAdOpened event received");
}

void AdmobController::HandleAdClosed(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleAdClosed event received");
}

void AdmobController::HandleAdLeftApplication(const eng::AdmobEventArgs&)
{
    eng::Log::Info("HandleAdLeftApplication event received");
}

// The strings are the names the operations are registered under, so renaming a C++ method does not
// rename its operation. ShowBannerAt is reached through the seven wrappers, which take no
// argument.
void AdmobController::Bind(eng::Binder<AdmobController>& b)
{
    b.Op("_ShowInterstitial", &AdmobController::_ShowInterstitial)
        .Op("_ShowRewardBasedVideo", &AdmobController::_ShowRewardBasedVideo)
        .Op("RequestInterstitial", &AdmobController::RequestInterstitial)
        .Op("RequestRewardBasedVideo", &AdmobController::RequestRewardBasedVideo)
        .Op("ShowBanner_Top", &AdmobController::ShowBanner_Top)
        .Op("ShowBanner_TopLeft", &AdmobController::ShowBanner_TopLeft)
        .Op("ShowBanner_TopRight", &AdmobController::ShowBanner_TopRight)
        .Op("ShowBanner_Bottom", &AdmobController::ShowBanner_Bottom)
        .Op("ShowBanner_BottomLeft", &AdmobController::ShowBanner_BottomLeft)
        .Op("ShowBanner_BottomRight", &AdmobController::ShowBanner_BottomRight)
        .Op("ShowBanner_Center", &AdmobController::ShowBanner_Center)
        .Op("HideBanner", &AdmobController::HideBanner)
        .Op("DestroyBanner", &AdmobController::DestroyBanner)
        .Static("instance", [] { return eng::detail::WriteValue(instance); });
}

REGISTER_CLASS(AdmobController, eng::Behaviour);

} // namespace game
