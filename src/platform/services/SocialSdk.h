#pragma once

#include "platform/engine/EngineSystem.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

// The social SDK on the desktop. Init takes the two callbacks the phone's SDK takes: one when
// initialisation completes (delivered in the next frame's input phase, as the SDK answers
// asynchronously) and one when the SDK's own screens hide or show the game (isGameShown).
// App events are kept for the automation driver and appended as JSON lines to
// "social-events.jsonl" in the data folder. Logged in: setting /services/social/loggedIn (false).
class SocialSdk : public EngineSystem
{
public:
    static constexpr const char* kFile = "social-events.jsonl";

    struct AppEvent
    {
        std::string name;
        std::optional<float> valueToSum;
        std::map<std::string, std::string> parameters;
        std::string time;
    };

    explicit SocialSdk(Runtime& runtime);

    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    bool isInitialized() const { return mInitialized; }
    bool isLoggedIn() const { return mLoggedIn; }
    void SetLoggedIn(bool loggedIn) { mLoggedIn = loggedIn; }
    // Records the SDK's own "app activated" event.
    void ActivateApp();
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                     const std::map<std::string, std::string>& parameters = {});
    // The SDK's screens hid (false) or showed (true) the game: calls the visibility callback.
    void NotifyGameShown(bool isGameShown);
    const std::vector<AppEvent>& appEvents() const { return mEvents; }

    void OnInputPhase() override;

private:
    Runtime& mRuntime;
    bool mInitialized = false;
    bool mInitPending = false;
    bool mLoggedIn = false;
    std::function<void()> mOnInitComplete;
    std::function<void(bool)> mOnHideUnity;
    std::vector<AppEvent> mEvents;
};

} // namespace eng
