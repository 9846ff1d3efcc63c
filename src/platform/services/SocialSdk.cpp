/*
 * Answers Init one step later and turns app events into records in memory plus lines in the data
 * folder. Init only stores the callbacks and raises mInitPending; the next OnInputPhase lowers it,
 * sets mInitialized and runs the completion callback. Logging does not wait for that: an early
 * event draws a warning but is still recorded.
 */
#include "platform/services/SocialSdk.h"

#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/storage/DataFolder.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace eng
{

SocialSdk::SocialSdk(Runtime& runtime) : mRuntime(runtime)
{
    if (runtime.settings().Has("/services/social/loggedIn"))
        mLoggedIn = runtime.settings().GetBool("/services/social/loggedIn", false);
}

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity)
{
    if (mInitialized || mInitPending)
    {
        Log::Warning("Social SDK: Init called again; ignored");
        return;
    }
    mOnInitComplete = std::move(onInitComplete);
    mOnHideUnity = std::move(onHideUnity);
    mInitPending = true;
}

void SocialSdk::OnInputPhase()
{
    if (!mInitPending) return;
    // Both flags change before the callback runs, so it sees isInitialized() as true, and an Init
    // made from inside it is ignored instead of replacing the function being run.
    mInitPending = false;
    mInitialized = true;
    Log::Info("Social SDK: initialised");
    if (!mOnInitComplete) return;
    try
    {
        mOnInitComplete();
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("Social SDK: the initialisation callback failed: ") + error.what());
    }
}

void SocialSdk::ActivateApp()
{
    LogAppEvent("fb_mobile_activate_app");
}

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const std::map<std::string, std::string>& parameters)
{
    if (name.empty())
    {
        Log::Error("Social SDK: an app event needs a name; dropped");
        return;
    }
    if (!mInitialized)
        Log::Warning("Social SDK: app event '" + std::string(name) + "' sent before initialisation");
    // The time is taken once, so the record and the file line carry the same stamp.
    AppEvent event{std::string(name), valueToSum, parameters, WallClock::IsoUtc(WallClock::Now())};
    nlohmann::json line = {{"time", event.time}, {"event", event.name}, {"parameters", event.parameters}};
    // JSON has no NaN or infinity; such a value is written as null.
    if (valueToSum && std::isfinite(*valueToSum))
        line["valueToSum"] = *valueToSum;
    else if (valueToSum)
        line["valueToSum"] = nullptr;
    // Indent -1 keeps the JSON on one line; the replace handler substitutes invalid UTF-8, on
    // which the default one would throw.
    DataFolder(mRuntime).AppendLine(kFile,
                                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    mEvents.push_back(std::move(event));
}

void SocialSdk::NotifyGameShown(bool isGameShown)
{
    if (mOnHideUnity) mOnHideUnity(isGameShown);
}

} // namespace eng
