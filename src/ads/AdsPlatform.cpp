/*
 * Forwards each call to a service of the current runtime, so the ad code needs no engine service
 * types of its own. Two kinds of call are held back while PlaySession holds services: outgoing
 * analytics events are dropped silently, and the platform test answers false.
 */
#include "ads/AdsPlatform.h"

#include "platform/device/DeviceInfo.h"
#include "platform/device/Reachability.h"
#include "platform/device/Toast.h"
#include "platform/engine/Runtime.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SocialSdk.h"
#include "profile/PlaySession.h"

namespace game
{

namespace
{

// The service is looked up on every call and no reference is kept, so a call always reaches the
// runtime that is current at that moment.
template <typename T>
T& Get()
{
    return eng::Runtime::Current().Service<T>();
}

} // namespace

bool IsPhonePlatform()
{
    // Without consent (a direct launch, the attract ride) no ad network is reached.
    if (PlaySession::ServicesHeld()) return false;
    // Reached only when services are not held, so false can mean either a held run or a device
    // that is not a phone.
    return Get<eng::DeviceInfo>().isPhone();
}

bool IsNetworkReachable()
{
    return Get<eng::Reachability>().IsReachable();
}

void ShowToast(const std::string& text)
{
    Get<eng::Toast>().Show(text);
}

void KeepScreenAwake()
{
    Get<eng::DeviceInfo>().SetKeepAwake(true);
}

std::optional<std::string> RemoteString(const std::string& key)
{
    const eng::RemoteConfig& config = Get<eng::RemoteConfig>();
    // Testing the key first lets a caller tell an absent setting from one that is present.
    if (!config.Has(key)) return std::nullopt;
    return config.GetString(key);
}

int RemoteInt(const std::string& key, int fallback)
{
    return Get<eng::RemoteConfig>().GetInt(key, fallback);
}

void SendCustomEvent(const std::string& name)
{
    if (PlaySession::ServicesHeld()) return;
    Get<eng::AnalyticsService>().CustomEvent(name);
}

void SocialInit(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame)
{
    Get<eng::SocialSdk>().Init(std::move(onInitComplete), std::move(onHideGame));
}

bool SocialIsLoggedIn()
{
    return Get<eng::SocialSdk>().isLoggedIn();
}

bool SocialIsInitialized()
{
    return Get<eng::SocialSdk>().isInitialized();
}

void SocialLogAppEvent(const std::string& name, float valueToSum,
                       const std::map<std::string, std::string>& parameters)
{
    if (PlaySession::ServicesHeld()) return;
    Get<eng::SocialSdk>().LogAppEvent(name, valueToSum, parameters);
}

} // namespace game
