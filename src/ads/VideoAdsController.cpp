/*
 * Runs the video ad network: sets up its SDK, shows a zone on request and turns the result into
 * callbacks and rewards. _ShowAd notes whether the zone is the interstitial one and calls ShowAd,
 * which stores the caller's actions and starts the video. The SDK later reports to
 * HandleShowResult, which reads that stored state. The state is static, so all instances share one
 * set, and it describes a single show at a time.
 */
#include "ads/VideoAdsController.h"

#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "ads/OnRewardedComplete.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

#include <fmt/format.h>

namespace game
{

bool VideoAdsController::isNative = false;
std::function<void()> VideoAdsController::_handleFinished;
std::function<void()> VideoAdsController::_handleSkipped;
std::function<void()> VideoAdsController::_handleFailed;
std::function<void()> VideoAdsController::_onContinue;

namespace
{

eng::VideoAdSdk& VideoAds()
{
    return eng::Runtime::Current().Service<eng::VideoAdSdk>();
}

} // namespace

void VideoAdsController::Start()
{
    eng::VideoAdSdk& sdk = VideoAds();
    if (!sdk.isSupported())
    {
        eng::Log::Warning("Movira Ads is not supported on the current runtime platform.");
        return;
    }
    // Initialisation belongs to the SDK service, not to this component, so another instance
    // starting later finds it done and leaves it alone.
    if (sdk.isInitialized())
    {
        AdsLoader::DebugLog("Movira Ads is already initialized.");
        return;
    }
    const AdIds* ids = AdIds::_instance.Get();
    if (ids == nullptr) eng::Log::Error("VideoAdsController: no AdIds in the scene; the game id is missing");
    // The null test comes first, so the id is read only when there is an AdIds. A missing object
    // and an empty id both end without initialising.
    if (ids == nullptr || ids->VideoAdId.empty())
    {
        AdsLoader::DebugLog(
            "The game ID value is not set. A valid game ID is required to initialize Movira Ads.");
        return;
    }
    sdk.Initialize(ids->VideoAdId, enableTestMode);
    StartCoroutine(LogWhenInitialized());
}

// Polls every 0.1 seconds, so the logged duration can exceed the real one by about that much.
// There is no time limit: the loop runs until the SDK reports that it is ready.
eng::Routine VideoAdsController::LogWhenInitialized()
{
    float startedAt = eng::Time::time();
    while (!VideoAds().isInitialized())
        co_await eng::WaitForSeconds(0.1f);
    AdsLoader::DebugLog(
        fmt::format("Movira Ads was initialized in {:.1f} seconds.", eng::Time::time() - startedAt));
}

// Returns true when a show was started, and false when the zone is not ready or a standard
// exception was thrown, which is logged and goes no further.
bool VideoAdsController::_ShowAd(std::string zoneID)
{
    try
    {
        // ShowAd does not set this flag, so it is set here, before the result can arrive and
        // HandleShowResult has to decide about payment.
        isNative = zoneID == "video";
        if (VideoAds().IsReady(zoneID))
        {
            ShowAd(zoneID, nullptr, nullptr, nullptr, nullptr);
            return true;
        }
        AdsLoader::DebugLog(zoneID == "video" ? "Movira zoneID = video interstitial not available yet."
                                              : "Movira zoneID != video interstitial not available yet.");
        return false;
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string("Movira show: ") + error.what());
        return false;
    }
}

void VideoAdsController::ShowAd(std::string zoneID, std::function<void()> handleFinished,
                                std::function<void()> handleSkipped, std::function<void()> handleFailed,
                                std::function<void()> onContinue)
{
    // Each call replaces all four actions, even with empty ones, so none is left over from an
    // earlier show. If the zone is not ready, they are stored but not called.
    _handleFinished = std::move(handleFinished);
    _handleSkipped = std::move(handleSkipped);
    _handleFailed = std::move(handleFailed);
    _onContinue = std::move(onContinue);
    eng::VideoAdSdk& sdk = VideoAds();
    if (!sdk.IsReady(zoneID))
    {
        eng::Log::Warning(fmt::format("Unable to show ad. The ad placement zone {} is not ready.",
                                      zoneID.empty() ? std::string("default") : zoneID));
        return;
    }
    eng::Log::Info("Showing ad now...");
    eng::Ref<VideoAdsController> self(this);
    eng::VideoShowOptions options;
    // The result arrives after this method has returned, so the callback holds a Ref and drops the
    // result if the controller is gone.
    options.resultCallback = [self](eng::VideoShowResult result)
    {
        if (VideoAdsController* live = self.Get()) live->HandleShowResult(result);
    };
    sdk.Show(zoneID, std::move(options));
}

void VideoAdsController::HandleShowResult(eng::VideoShowResult result)
{
    switch (result)
    {
    case eng::VideoShowResult::Finished:
        AdsLoader::DebugLog("Movira Ad Shown Successfully.");
        // Calling an empty std::function throws, and _ShowAd passes nothing for all four, hence
        // the test before each call.
        if (_handleFinished) _handleFinished();
        // A finished "video" zone only clears the flag; a finished "rewardedVideo" zone finds it
        // false and pays.
        if (isNative)
            isNative = false;
        else
            OnRewardedComplete::RewardWatchedVideo();
        break;
    case eng::VideoShowResult::Skipped:
        AdsLoader::DebugLog("Movira Ad Skipped - No Reward.");
        if (_handleSkipped) _handleSkipped();
        break;
    case eng::VideoShowResult::Failed:
        AdsLoader::DebugLog("Movira Ad Failed To Show.");
        if (_handleFailed) _handleFailed();
        break;
    }
    // Runs after every result, once the action for that result is done.
    if (_onContinue) _onContinue();
}

void VideoAdsController::Bind(eng::Binder<VideoAdsController>& b)
{
    b.MB_FIELD(enableTestMode).MB_OP(_ShowAd).MB_STATIC(isNative);
}

REGISTER_CLASS(VideoAdsController, eng::Behaviour);

} // namespace game
