#pragma once

#include <SDL.h>

#include <unordered_map>

namespace eng
{

class InputState;
enum class KeyCode;

// Feeds SDL's keyboard, mouse and gamepad events into the input state. The mouse is the touch
// screen (pointer id 0); a gamepad drives the same axes and buttons as the keyboard: left stick
// "Horizontal", triggers or left stick up/down "Vertical", A "Jump", B the back key, the
// shoulder buttons page up and down (gear shifts), Start Escape.
class SdlInputDevice
{
public:
    explicit SdlInputDevice(InputState& input) : mInput(input) {}
    ~SdlInputDevice();

    // `windowHeight` turns SDL's top-left mouse position into pixels from the bottom-left.
    void Handle(const SDL_Event& event, int windowHeight);

    static KeyCode KeyFromScancode(SDL_Scancode scancode);

private:
    void UpdateSticks();

    InputState& mInput;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> mControllers;
    float mStickX = 0.0f;
    float mStickY = 0.0f;
    float mThrottle = 0.0f;
    float mBrake = 0.0f;
    bool mMouseDown = false;
};

} // namespace eng
