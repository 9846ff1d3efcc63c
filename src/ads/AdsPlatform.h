#pragma once

// The device and service calls the ad scripts make, in one place: the running platform, keep
// awake, reachability, toasts, remote configuration, the engine's analytics service and the
// social SDK of the current runtime.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace game
{

bool IsPhonePlatform(); // ads reach an adapter only on Android or iOS, and only with consent
bool IsNetworkReachable();
void ShowToast(const std::string& text);
void KeepScreenAwake();

// Remote configuration values; nullopt when the key is absent.
std::optional<std::string> RemoteString(const std::string& key);
int RemoteInt(const std::string& key, int fallback);

// A custom event made of a name only (none while the run holds analytics back).
void SendCustomEvent(const std::string& name);

void SocialInit(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame);
bool SocialIsLoggedIn();
bool SocialIsInitialized();
void SocialLogAppEvent(const std::string& name, float valueToSum,
                       const std::map<std::string, std::string>& parameters);

} // namespace game
