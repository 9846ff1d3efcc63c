#pragma once

#include <cstdint>
#include <memory>

namespace eng
{

class InputState;
class SdlInputDevice;
class Window;

// The desktop frame loop's devices: the window's events (keyboard, mouse, gamepads) fed into
// the input state, and the real time between frames.
class DesktopDevices
{
public:
    // Opens the gamepad subsystem; without it the keyboard and mouse still work (logged).
    DesktopDevices(Window& window, InputState& input);
    ~DesktopDevices();
    DesktopDevices(const DesktopDevices&) = delete;
    DesktopDevices& operator=(const DesktopDevices&) = delete;

    // Hands every pending event to the input state; false once the user closed the window.
    bool PumpEvents();
    // Real seconds since the previous call (or since construction).
    float NextFrameTime();

private:
    Window& mWindow;
    std::unique_ptr<SdlInputDevice> mInput;
    uint64_t mLastCounter = 0;
    double mFrequency = 1.0;
};

} // namespace eng
