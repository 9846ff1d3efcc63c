#include "ads/AdsPlatform.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace game
{

AdsPlatformState& PlatformState()
{
    return eng::Runtime::Current().Service<AdsPlatformState>();
}

std::string RunningPlatform()
{
    const eng::Settings& settings = eng::Runtime::Current().settings();
    if (!settings.Has("/runningPlatform")) return "android";
    return settings.GetString("/runningPlatform", "android");
}

bool IsPhonePlatform()
{
    std::string platform = RunningPlatform();
    return platform == "android" || platform == "ios";
}

bool IsNetworkReachable()
{
    return PlatformState().reachable;
}

void ShowToast(const std::string& text)
{
    PlatformState().toasts.push_back(text);
    eng::Log::Info("Toast: " + text);
}

void KeepScreenAwake()
{
    PlatformState().keepAwake = true;
}

std::optional<std::string> RemoteString(const std::string& key)
{
    const auto& values = PlatformState().remoteValues;
    if (auto found = values.find(key); found != values.end()) return found->second;
    const nlohmann::json* value = eng::Runtime::Current().settings().Find("/remoteConfig/" + key);
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    return value->dump();
}

int RemoteInt(const std::string& key, int fallback)
{
    std::optional<std::string> text = RemoteString(key);
    if (!text) return fallback;
    try
    {
        size_t used = 0;
        int value = std::stoi(*text, &used);
        if (used == text->size()) return value;
    }
    catch (const std::exception&)
    {
    }
    eng::Log::Warning("Remote value " + key + " is not a whole number; using " + std::to_string(fallback));
    return fallback;
}

void SendCustomEvent(const std::string& name)
{
    PlatformState().customEvents.push_back(name);
    eng::Log::Info("Analytics custom event: " + name);
}

void SocialInit(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity)
{
    (void)onHideUnity; // the desktop never hides the game behind the social SDK's own screens
    AdsPlatformState& state = PlatformState();
    state.socialInitialized = true;
    if (onInitComplete) onInitComplete();
}

bool SocialIsLoggedIn()
{
    return PlatformState().socialLoggedIn;
}

bool SocialIsInitialized()
{
    return PlatformState().socialInitialized;
}

void SocialLogAppEvent(const std::string& name, float valueToSum,
                       const std::map<std::string, std::string>& parameters)
{
    PlatformState().appEvents.push_back({name, valueToSum, parameters});
    eng::Log::Info("Social app event: " + name);
}

} // namespace game
