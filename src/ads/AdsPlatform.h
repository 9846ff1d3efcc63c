#pragma once

// The device and service calls the ad scripts make, each behind one small function. The device
// services (toast, reachability), remote configuration, the engine's analytics service and the
// social SDK are separate platform modules; until their headers land these functions keep the
// state themselves, per runtime, so the scripts and the automation driver see one behaviour.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game
{

// "android" (default), "ios" or "editor", from the setting /runningPlatform.
std::string RunningPlatform();
// Ads reach an adapter only on a phone platform.
bool IsPhonePlatform();
bool IsNetworkReachable();
void ShowToast(const std::string& text);
void KeepScreenAwake();

// Remote configuration: a value set for this run, else /remoteConfig/<key> of the settings.
std::optional<std::string> RemoteString(const std::string& key);
int RemoteInt(const std::string& key, int fallback);

// The engine's analytics service: a custom event made of a name only.
void SendCustomEvent(const std::string& name);

// The social SDK.
void SocialInit(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
bool SocialIsLoggedIn();
bool SocialIsInitialized();
void SocialLogAppEvent(const std::string& name, float valueToSum,
                       const std::map<std::string, std::string>& parameters);

// What the functions above keep for the current runtime (tests and the automation driver read
// and set it).
struct AdsPlatformState
{
    bool reachable = true;
    bool keepAwake = false;
    std::vector<std::string> toasts;
    std::map<std::string, std::string> remoteValues;
    std::vector<std::string> customEvents;
    struct AppEvent
    {
        std::string name;
        float valueToSum = 0.0f;
        std::map<std::string, std::string> parameters;
    };
    std::vector<AppEvent> appEvents;
    bool socialInitialized = false;
    bool socialLoggedIn = false;
};
AdsPlatformState& PlatformState();

} // namespace game
