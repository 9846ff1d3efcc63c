/*
 * Reads the game's identity and running platform from the settings at construction. Platform names
 * from the settings and from later callers pass through the same check, so the stored platform is
 * one of three known names.
 */
#include "platform/device/DeviceInfo.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace eng
{

DeviceInfo::DeviceInfo(Runtime& runtime)
{
    const Settings& settings = runtime.settings();
    mPackageId = settings.GetString("/packageId", "");
    mProductName = settings.GetString("/productName", "");
    if (settings.Has("/runningPlatform"))
        SetRunningPlatform(settings.GetString("/runningPlatform", "android"));
}

// The comparison is exact, so "Android" is refused. A refused name leaves the previous platform in
// force, which during construction is the default "android".
bool DeviceInfo::SetRunningPlatform(const std::string& platform)
{
    if (platform != "android" && platform != "ios" && platform != "editor")
    {
        Log::Error("Unknown running platform '" + platform + "' (android, ios or editor); keeping " +
                   mPlatform);
        return false;
    }
    mPlatform = platform;
    return true;
}

void DeviceInfo::Quit()
{
    Application::Quit();
}

} // namespace eng
