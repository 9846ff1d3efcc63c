#pragma once

#include "platform/ads/AdTypes.h"
#include "platform/engine/EngineSystem.h"

#include <functional>
#include <optional>
#include <string>

namespace eng
{

class Runtime;

// One full-screen ad as an SDK asks for it.
struct AdPresentation
{
    std::string network; // the stand-in's name (AdSdkStandIns.h)
    AdKind kind = AdKind::Interstitial;
    std::string zone;                      // the video network's zone; empty elsewhere
    float seconds = 3.0f;                  // real seconds until it closes (or its countdown ends)
    std::function<void(AdResult)> onEnded; // the SDK's own callbacks, run after the game resumes
};

// A banner strip drawn over the game; it never pauses anything.
struct BannerState
{
    std::string network;
    std::string position; // "Top", "Bottom", "BottomCenter", ...
    bool visible = false;
};

// The full-screen ad layer shared by every ad SDK stand-in.
//
// A show returns at once; the overlay goes up, and the game gets OnApplicationPause(true), at the
// end of that frame. While it is up the runtime runs no game frame. When it ends, the next frame's
// input phase first tells the game OnApplicationPause(false) and then runs the SDK's callbacks.
class AdOverlay : public EngineSystem
{
public:
    explicit AdOverlay(Runtime& runtime) : mRuntime(runtime) {}

    int Order() const override { return -100; } // resume the game before any SDK delivers
    bool BlocksGame() const override { return mUp; }
    void OnBlockedFrame(float unscaledDeltaTime) override;
    void OnInputPhase() override;
    void OnEndOfFrame() override;

    // False (nothing queued) when another ad is already up or waiting to go up.
    bool Present(AdPresentation presentation);
    // Ends the ad on screen: an interstitial closes, a rewarded video completes.
    void Close();
    // Escape: an interstitial closes, a rewarded video is skipped (no reward).
    void Skip();
    void Finish(AdResult result);
    // Moves the ad's own countdown (the game clock does not move while it is up).
    void Advance(float seconds);

    bool showing() const { return mUp; }
    bool busy() const { return mUp || mPending.has_value(); }
    // The ad on screen, or nullptr.
    const AdPresentation* current() const { return mUp ? &*mPending : nullptr; }
    float remainingSeconds() const { return mRemaining; }

    BannerState& banner() { return mBanner; }
    const BannerState& banner() const { return mBanner; }

private:
    Runtime& mRuntime;
    std::optional<AdPresentation> mPending; // waiting for the end of frame, or up
    bool mUp = false;
    float mRemaining = 0.0f;
    std::optional<AdPresentation> mEnded; // closed, callbacks due in the next input phase
    AdResult mEndedResult = AdResult::Finished;
    BannerState mBanner;
};

} // namespace eng
