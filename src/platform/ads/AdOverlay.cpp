/*
 * Queues one full-screen ad, holds the game while it is up and hands its result back. Present
 * stores the ad, OnEndOfFrame raises it and pauses the game, and OnBlockedFrame runs the countdown
 * or takes Escape. Finish moves the ad from mPending to mEnded, and the next OnInputPhase resumes
 * the game before it runs the callback.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace eng
{

bool AdOverlay::Present(AdPresentation presentation)
{
    if (busy()) return false;
    mPending = std::move(presentation);
    return true;
}

void AdOverlay::OnEndOfFrame()
{
    if (!mPending || mUp) return;
    mUp = true;
    mRemaining = std::max(0.0f, mPending->seconds);
    Log::Info("Ad overlay up: " + mPending->network + " " + AdKindName(mPending->kind));
    mRuntime.BroadcastApplicationPause(true);
}

void AdOverlay::OnBlockedFrame(float unscaledDeltaTime)
{
    // Keys pressed over the ad belong to it: Escape closes an interstitial or skips a video,
    // and nothing reaches the game.
    for (KeyCode key : mRuntime.input().TakeKeyPresses())
    {
        if (key == KeyCode::Escape)
        {
            Skip();
            return;
        }
    }
    Advance(unscaledDeltaTime);
}

void AdOverlay::Advance(float seconds)
{
    if (!mUp) return;
    mRemaining -= seconds;
    if (mRemaining <= 0.0f) Finish(AdResult::Finished);
}

void AdOverlay::Close()
{
    Finish(AdResult::Finished);
}

void AdOverlay::Skip()
{
    if (!mUp) return;
    Finish(mPending->kind == AdKind::Rewarded ? AdResult::Skipped : AdResult::Finished);
}

void AdOverlay::Finish(AdResult result)
{
    if (!mUp) return;
    mUp = false;
    mRemaining = 0.0f;
    mEnded = std::move(mPending);
    // A moved-from optional still holds a value, so without this reset busy() would stay true and
    // Present would refuse every later ad.
    mPending.reset();
    mEndedResult = result;
    Log::Info(std::string("Ad overlay closed: ") + AdResultName(result));
}

void AdOverlay::OnInputPhase()
{
    if (!mEnded) return;
    // The ad is taken out and mEnded cleared before any game code runs, so its callback is
    // delivered once.
    AdPresentation ended = std::move(*mEnded);
    mEnded.reset();
    mRuntime.BroadcastApplicationPause(false);
    if (!ended.onEnded) return;
    try
    {
        ended.onEnded(mEndedResult);
    }
    catch (const std::exception& error)
    {
        Log::Error(ended.network + " ad callback failed: " + error.what());
    }
}

} // namespace eng
