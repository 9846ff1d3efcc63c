/*
 * Wraps device and engine services in free functions, so the level's scripts never touch Runtime
 * for them directly. Each call looks its service up afresh and keeps no handle. The one lasting
 * state is the set of caller tags that Ads has already logged. Ads can return null, so its callers
 * test the result first.
 */
#include "level/LevelServices.h"

#include "ads/AdsLoader.h"
#include "platform/audio/AudioListener.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/OpenAddress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <set>

namespace game
{

using namespace eng;

void SetMasterVolume(float volume)
{
    AudioListener::SetVolume(volume);
}

void KeepScreenOn()
{
    Runtime::Current().Service<DeviceInfo>().SetKeepAwake(true);
}

void OpenStorePage()
{
    Runtime& runtime = Runtime::Current();
    const std::string address = runtime.settings().GetString("/store/appAddress", "market://details?id=");
    const std::string& packageId = runtime.Service<DeviceInfo>().packageId();
    // Without an id the address would name no app, so this logs and opens nothing.
    if (packageId.empty())
    {
        Log::Error("Store page: the package id is empty; nothing opened");
        return;
    }
    runtime.Service<OpenAddress>().Open(address + packageId);
}

AdsLoader* Ads(const char* caller)
{
    if (AdsLoader::instance) return AdsLoader::instance.Get();
    static std::set<std::string> logged;
    // insert().second is true only for a tag not seen before, so repeated calls from one script
    // warn once per process run.
    if (logged.insert(caller).second)
        Log::Warning(
            fmt::format("{}: no ad sequencer in the scene; its ad and analytics calls are skipped", caller));
    return nullptr;
}

bool EffectsMuted()
{
    return PlayerPrefs::GetInt(kSound) == 1;
}

std::string ActiveSceneName()
{
    Scene* scene = Runtime::Current().scenes().activeScene();
    return scene == nullptr ? std::string() : scene->name();
}

} // namespace game
