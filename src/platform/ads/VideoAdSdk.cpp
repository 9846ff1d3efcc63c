/*
 * Plays video ads by zone, with a timed start-up and automatic refetching. Initialize only arms a
 * countdown, which OnInputPhase runs down before starting the first load of both kinds. Until then
 * IsReady returns false and Show reports Failed.
 */
#include "platform/ads/VideoAdSdk.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <algorithm>

namespace eng
{

VideoAdSdk::VideoAdSdk(Runtime& runtime) : AdSdkBase(runtime, "video")
{
    const Settings& settings = runtime.settings();
    if (settings.Has("/ads/video/supported")) mSupported = settings.GetBool("/ads/video/supported", true);
    mInitRemaining = ReadSeconds(settings, "/ads/video/initSeconds", mInitRemaining);
}

void VideoAdSdk::Initialize(const std::string& gameId, bool testMode)
{
    CheckFault();
    // Repeated calls are ignored, so the countdown is not restarted and the first test mode stays
    // in force.
    if (!mSupported || mInitialising || mInitialized || gameId.empty()) return;
    mTestMode = testMode;
    mInitialising = true;
}

void VideoAdSdk::OnInputPhase()
{
    AdSdkBase::OnInputPhase();
    if (!mInitialising) return;
    // With 0.5 seconds and frames of 0.25, start-up completes on the second input phase. Even a
    // zero delay waits for the next phase.
    mInitRemaining -= runtime().time().unscaledDeltaTime;
    if (mInitRemaining > 0.0f) return;
    mInitialising = false;
    mInitialized = true;
    StartLoad(AdKind::Interstitial, nullptr);
    StartLoad(AdKind::Rewarded, nullptr);
}

bool VideoAdSdk::IsReady(const std::string& zoneId)
{
    CheckFault();
    return mInitialized && fill(KindOfZone(zoneId)).ready;
}

void VideoAdSdk::Show(const std::string& zoneId, VideoShowOptions options)
{
    CheckFault();
    AdKind kind = KindOfZone(zoneId);
    // Kept in a local because both the completion lambda and the failure path below need it.
    auto callback = std::move(options.resultCallback);
    bool shown =
        mInitialized && PresentLoaded(kind, zoneId,
                                      [this, kind, callback](AdResult result)
                                      {
                                          // The refetch comes before the callback check, so it
                                          // also happens when the caller passed no callback.
                                          StartLoad(kind, nullptr);
                                          if (!callback) return;
                                          callback(result == AdResult::Finished  ? VideoShowResult::Finished
                                                   : result == AdResult::Skipped ? VideoShowResult::Skipped
                                                                                 : VideoShowResult::Failed);
                                      });
    if (!shown && callback) Post([callback] { callback(VideoShowResult::Failed); });
}

} // namespace eng
