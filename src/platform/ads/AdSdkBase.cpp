/*
 * Simulates ad loading for one network and passes the results to game code. StartLoad begins a
 * countdown that OnInputPhase runs in unscaled time, and the callers waiting for that kind then
 * learn whether an ad is ready. PresentLoaded spends a ready ad by handing it to the shared
 * overlay, which later reports how it ended. Callbacks run by OnInputPhase go through Deliver, so
 * an exception in one is logged and the others still run.
 */
#include "platform/ads/AdSdkBase.h"

#include "platform/engine/ReplayTaps.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <fmt/format.h>
#include <stdexcept>

namespace eng
{

namespace
{

// Reads an optional setting without the missing-value warning: most desktops set none of these.
bool ReadBool(const Settings& settings, const std::string& pointer, bool fallback)
{
    const nlohmann::json* value = settings.Find(pointer);
    if (value == nullptr) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    Log::Warning("Setting " + pointer + " is not true or false; using the default");
    return fallback;
}

} // namespace

float AdSdkBase::ReadSeconds(const Settings& settings, const std::string& pointer, float fallback)
{
    const nlohmann::json* value = settings.Find(pointer);
    if (value == nullptr) return fallback;
    // Compared as a double: a huge value would not fit the float it is kept in.
    if (value->is_number() && value->get<double>() >= 0.0 && value->get<double>() <= kMaxSeconds)
        return value->get<float>();
    Log::Warning(fmt::format("Setting {} is not a number of seconds from 0 to {}; using the default", pointer,
                             kMaxSeconds));
    return fallback;
}

AdSdkBase::AdSdkBase(Runtime& runtime, std::string network)
    : mRuntime(runtime), mOverlay(runtime.Service<AdOverlay>()), mNetwork(std::move(network))
{
    const Settings& settings = runtime.settings();
    // Under automation no ad is ready unless a setting says so, which keeps scripted runs free of
    // unexpected ads.
    bool defaultReady = !runtime.options().automation;
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner})
    {
        std::string base = "/ads/" + mNetwork + "/" + AdKindName(kind);
        AdFill& fill = mFill[Index(kind)];
        fill.ready = ReadBool(settings, base + "/ready", defaultReady);
        fill.outcome = fill.ready;
        fill.latency = ReadSeconds(settings, base + "/latency", 1.0f);
    }
    mInterstitialSeconds = ReadSeconds(settings, "/ads/overlay/interstitialSeconds", 3.0f);
    mRewardedSeconds = ReadSeconds(settings, "/ads/overlay/rewardedSeconds", 5.0f);
}

void AdSdkBase::SetFill(AdKind kind, bool ready, std::optional<float> latency)
{
    // The tap gets the request as it was made, before the range check, so it can receive a latency
    // that is refused below.
    if (ReplayTaps* taps = mRuntime.FindService<ReplayTaps>(); taps != nullptr && taps->adFill)
        taps->adFill(mNetwork, static_cast<int>(kind), ready, latency);
    AdFill& fill = mFill[Index(kind)];
    fill.ready = ready;
    fill.outcome = ready;
    // A new latency does not touch a load in flight, whose remaining time was copied in StartLoad;
    // the new outcome does apply to it.
    if (!latency) return;
    if (*latency >= 0.0f && *latency <= kMaxSeconds)
        fill.latency = *latency;
    else
        Log::Warning(fmt::format("{} {}: a load latency of {} s is out of range; keeping {} s", mNetwork,
                                 AdKindName(kind), *latency, fill.latency));
}

void AdSdkBase::CheckFault()
{
    if (!mFault) return;
    // The fault is cleared before the throw, so it hits one call and the next one works again.
    std::string message = std::move(*mFault);
    mFault.reset();
    throw std::runtime_error(message);
}

void AdSdkBase::StartLoad(AdKind kind, std::function<void(bool)> done)
{
    AdFill& fill = mFill[Index(kind)];
    // A caller that arrives during a load joins its waiting list and shares its countdown instead
    // of restarting it.
    if (done) mWaiting[Index(kind)].push_back(std::move(done));
    if (fill.loading) return;
    fill.loading = true;
    fill.remaining = fill.latency;
}

void AdSdkBase::Post(std::function<void()> callback)
{
    mPosted.push_back(std::move(callback));
}

bool AdSdkBase::PresentLoaded(AdKind kind, std::string zone, std::function<void(AdResult)> onEnded)
{
    AdFill& fill = mFill[Index(kind)];
    if (!fill.ready || mOverlay.busy()) return false;
    AdPresentation presentation;
    presentation.network = mNetwork;
    presentation.kind = kind;
    presentation.zone = std::move(zone);
    presentation.seconds = kind == AdKind::Rewarded ? mRewardedSeconds : mInterstitialSeconds;
    presentation.onEnded = std::move(onEnded);
    if (!mOverlay.Present(std::move(presentation))) return false;
    // The ad is spent after the overlay has accepted it, so a refused show leaves it ready for
    // another try.
    fill.ready = false;
    return true;
}

void AdSdkBase::Deliver(const std::function<void()>& callback)
{
    // A failing receiver must not take the frame down with it.
    try
    {
        callback();
    }
    catch (const std::exception& error)
    {
        Log::Error(mNetwork + " SDK callback failed: " + error.what());
    }
}

void AdSdkBase::OnInputPhase()
{
    // Callbacks posted while delivering go out in the following frame.
    std::vector<std::function<void()>> posted;
    posted.swap(mPosted);
    for (auto& callback : posted)
        Deliver(callback);

    // Posted callbacks have already run, so a load started by one of them loses this frame's time
    // at once.
    float dt = mRuntime.time().unscaledDeltaTime;
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner})
    {
        AdFill& fill = mFill[Index(kind)];
        if (!fill.loading) continue;
        fill.remaining -= dt;
        if (fill.remaining > 0.0f) continue;
        fill.loading = false;
        fill.remaining = 0.0f;
        // A load that does not fill leaves an ad that is already ready in place, and its callers
        // are then told true.
        if (fill.outcome) fill.ready = true;
        bool filled = fill.ready;
        // With loading cleared and the list swapped out, a callback may start the next load of the
        // same kind without disturbing this loop.
        std::vector<std::function<void(bool)>> waiting;
        waiting.swap(mWaiting[Index(kind)]);
        for (auto& done : waiting)
            Deliver([&] { done(filled); });
    }
}

} // namespace eng
