#pragma once

#include <SDL.h>

#include <cstdint>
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
    // The key a gamepad button stands for (KeyCode::None for the buttons the game does not use).
    static KeyCode KeyFromControllerButton(uint8_t button);

private:
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleMouseButton(const SDL_MouseButtonEvent& button, int windowHeight);
    void HandleMouseMotion(const SDL_MouseMotionEvent& motion, int windowHeight);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    void HandleControllerAxis(const SDL_ControllerAxisEvent& axis);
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
