#pragma once

#include <string>

namespace eng
{

class Runtime;

// What the game asks the device about itself: package id and product name (settings /packageId
// and /productName), the running platform ("android" by default on the desktop, "ios", or
// "editor" from /runningPlatform, which silences the ad calls), the keep-screen-awake flag and
// quitting.
class DeviceInfo
{
public:
    explicit DeviceInfo(Runtime& runtime);

    const std::string& packageId() const { return mPackageId; }
    const std::string& productName() const { return mProductName; }
    const std::string& runningPlatform() const { return mPlatform; }
    bool isEditor() const { return mPlatform == "editor"; }
    bool isPhone() const { return mPlatform == "android" || mPlatform == "ios"; }
    // The command line's --platform; an unknown name is refused with a log line.
    bool SetRunningPlatform(const std::string& platform);

    // The desktop loop reads this to keep the screen saver off while it is set.
    bool keepAwake() const { return mKeepAwake; }
    void SetKeepAwake(bool keepAwake) { mKeepAwake = keepAwake; }

    // Ends the game at the end of the frame loop (eng::Application::Quit).
    void Quit();

private:
    std::string mPackageId;
    std::string mProductName;
    std::string mPlatform = "android";
    bool mKeepAwake = false;
};

} // namespace eng
