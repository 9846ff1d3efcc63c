#pragma once

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdTypes.h"
#include "platform/engine/EngineSystem.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng
{

class Runtime;
class Settings;

// What every ad SDK stand-in shares: a fill model per kind, loads that complete after their
// latency in an input phase, callbacks posted for the next input phase, and a fault switch that
// makes the next call throw.
//
// Settings read (per network N and kind K, with the fallbacks given):
//   /ads/N/K/ready   bool   true on the desktop, false under automation
//   /ads/N/K/latency float  1.0 seconds
//   /ads/overlay/interstitialSeconds 3.0, /ads/overlay/rewardedSeconds 5.0
class AdSdkBase : public EngineSystem
{
public:
    AdSdkBase(Runtime& runtime, std::string network);

    // The longest load latency or ad a setting or the driver may ask for; more is a mistake.
    static constexpr float kMaxSeconds = 3600.0f;
    // An optional setting of seconds in 0..kMaxSeconds; anything else is the fallback, with a warning.
    static float ReadSeconds(const Settings& settings, const std::string& pointer, float fallback);

    int Order() const override { return -90; }
    void OnInputPhase() override;

    const std::string& network() const { return mNetwork; }
    const AdFill& fill(AdKind kind) const { return mFill[Index(kind)]; }
    // Sets the ad loaded now and the outcome of later loads; a latency, when given, for later loads
    // (one outside 0..kMaxSeconds, NaN included, is refused with a warning).
    virtual void SetFill(AdKind kind, bool ready, std::optional<float> latency = std::nullopt);
    // The next call made on this SDK throws a std::runtime_error with `message`.
    void FailNextCall(std::string message) { mFault = std::move(message); }

protected:
    static size_t Index(AdKind kind) { return static_cast<size_t>(kind); }
    AdFill& MutableFill(AdKind kind) { return mFill[Index(kind)]; }
    void CheckFault();
    // Starts a load unless one is in flight; `done(filled)` runs when it completes.
    void StartLoad(AdKind kind, std::function<void(bool)> done);
    // Runs `callback` in the next input phase.
    void Post(std::function<void()> callback);
    // Takes the loaded ad of `kind` and puts it on the overlay; false when none was loaded or the
    // overlay is busy.
    bool PresentLoaded(AdKind kind, std::string zone, std::function<void(AdResult)> onEnded);
    // Runs one callback into game code, logging what it throws.
    void Deliver(const std::function<void()>& callback);
    AdOverlay& overlay() { return mOverlay; }
    Runtime& runtime() { return mRuntime; }

private:
    Runtime& mRuntime;
    AdOverlay& mOverlay;
    std::string mNetwork;
    std::array<AdFill, 3> mFill{};
    std::array<std::vector<std::function<void(bool)>>, 3> mWaiting;
    std::vector<std::function<void()>> mPosted;
    std::optional<std::string> mFault;
    float mInterstitialSeconds = 3.0f;
    float mRewardedSeconds = 5.0f;
};

} // namespace eng
