/*
 * Joins SDL's event queue and performance counter to the frame loop. Each event the window pumps
 * goes to the input device together with the window height at that moment, and frame times are the
 * gaps between successive counter readings.
 */
#include "platform/desktop/DesktopDevices.h"

#include "platform/desktop/SdlInputDevice.h"
#include "platform/engine/Log.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <fmt/format.h>

namespace eng
{

DesktopDevices::DesktopDevices(Window& window, InputState& input)
    : mWindow(window), mInput(std::make_unique<SdlInputDevice>(input))
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(fmt::format("Gamepads are unavailable: {}", SDL_GetError()));
    mFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
    mLastCounter = SDL_GetPerformanceCounter();
}

// Defined here because destroying the unique_ptr needs the complete SdlInputDevice, which the
// header only forward-declares.
DesktopDevices::~DesktopDevices() = default;

bool DesktopDevices::PumpEvents()
{
    return mWindow.PumpEvents([this](const SDL_Event& event) { mInput->Handle(event, mWindow.Height()); });
}

float DesktopDevices::NextFrameTime()
{
    uint64_t now = SDL_GetPerformanceCounter();
    float seconds = static_cast<float>(static_cast<double>(now - mLastCounter) / mFrequency);
    mLastCounter = now;
    return seconds;
}

} // namespace eng
