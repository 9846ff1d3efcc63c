/*
 * Turns SDL events into key, pointer and axis injections on the input state. Handle sorts events
 * by type; keys and gamepad buttons are first mapped to a KeyCode, and those with no mapping are
 * dropped. Stick and trigger readings are kept in members, so each axis event recomputes both axes
 * from the latest values. All open gamepads write to the same set of readings, while the map of
 * open controllers owns the SDL handles until the pad is removed or the device is destroyed.
 */
#include "platform/desktop/SdlInputDevice.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
// Fraction of full travel that reads as rest; the triggers go through the same filter.
constexpr float kStickDeadZone = 0.15f;

// Maps a raw axis value to -1..1 with a dead zone around rest. A raw 16384 is about 0.5 and gives
// (0.5 - 0.15) / 0.85, roughly 0.41, so the output climbs from 0 at the zone's edge instead of
// jumping to 0.15.
float Stick(Sint16 raw)
{
    // Sint16 reaches -32768, which divided by 32767 falls just below -1, hence the clamp.
    float value = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (std::fabs(value) < kStickDeadZone) return 0.0f;
    // Rescale outside the dead zone so a full push still reads 1.
    float sign = value < 0.0f ? -1.0f : 1.0f;
    return sign * (std::fabs(value) - kStickDeadZone) / (1.0f - kStickDeadZone);
}
} // namespace

// Closes the pads still connected, so it has to run while SDL is still initialised.
SdlInputDevice::~SdlInputDevice()
{
    for (auto& [id, controller] : mControllers)
        SDL_GameControllerClose(controller);
}

// The three range checks rely on both SDL and KeyCode numbering these keys consecutively: scancode
// C is A + 2 and becomes KeyCode::A + 2. Inserting a value inside one of those KeyCode runs would
// shift the keys after it.
KeyCode SdlInputDevice::KeyFromScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode)
    {
    // SDL places 0 after 9, so it falls outside the 1 to 9 range above.
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    // The system back key acts as Escape.
    case SDL_SCANCODE_AC_BACK:
        return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    default:
        return KeyCode::None;
    }
}

// Sends both axes again from the stored readings, so it must follow each change to them. With the
// right trigger at 1 and the left at 0.25, "Vertical" is 0.75; two equally pressed triggers give
// 0, and the stick still stays out of it.
void SdlInputDevice::UpdateSticks()
{
    mInput.InjectAnalog("Horizontal", mStickX);
    // Triggers win over the stick when pressed: right trigger throttle, left trigger brake.
    float vertical = (mThrottle > 0.0f || mBrake > 0.0f) ? mThrottle - mBrake : mStickY;
    mInput.InjectAnalog("Vertical", vertical);
}

void SdlInputDevice::Handle(const SDL_Event& event, int windowHeight)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button, windowHeight);
        return;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event.motion, windowHeight);
        return;
    // For an added pad `which` is a device index, but for a removed one it is the instance id.
    // That is why OpenController looks up the id to use as the map key.
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(event.cdevice.which);
        return;
    case SDL_CONTROLLERAXISMOTION:
        HandleControllerAxis(event.caxis);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (KeyCode key = KeyFromControllerButton(event.cbutton.button); key != KeyCode::None)
            mInput.InjectKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    default:
        return;
    }
}

// Works from the scancode, the key's physical position, so the bindings stay in place on other
// keyboard layouts.
void SdlInputDevice::HandleKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat != 0) return; // held keys are state, not a stream of presses
    KeyCode code = KeyFromScancode(key.keysym.scancode);
    if (code != KeyCode::None) mInput.InjectKey(code, key.type == SDL_KEYDOWN);
}

void SdlInputDevice::HandleMouseButton(const SDL_MouseButtonEvent& button, int windowHeight)
{
    // The left button is the finger; the mouse events SDL makes from touches are left out.
    if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) return;
    // SDL counts y from the top and the pointer from the bottom: in a window 720 high, y 20
    // becomes 700.
    Vec2 position(static_cast<float>(button.x), static_cast<float>(windowHeight - button.y));
    // Remembered so that HandleMouseMotion can tell a drag from a hover.
    mMouseDown = button.type == SDL_MOUSEBUTTONDOWN;
    mInput.InjectPointer(0, position, mMouseDown ? PointerPhase::Began : PointerPhase::Ended);
}

void SdlInputDevice::HandleMouseMotion(const SDL_MouseMotionEvent& motion, int windowHeight)
{
    // The mouse is a finger: it moves a pointer only while pressed.
    if (!mMouseDown || motion.which == SDL_TOUCH_MOUSEID) return;
    Vec2 position(static_cast<float>(motion.x), static_cast<float>(windowHeight - motion.y));
    mInput.InjectPointer(0, position, PointerPhase::Moved);
}

void SdlInputDevice::OpenController(int deviceIndex)
{
    // Opening the pad is what makes SDL deliver its axis and button events.
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        Log::Warning(fmt::format("Gamepad {} could not be opened: {}", deviceIndex, SDL_GetError()));
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    mControllers[id] = controller;
    Log::Info(fmt::format("Gamepad connected: {}", SDL_GameControllerName(controller)));
}

void SdlInputDevice::CloseController(SDL_JoystickID id)
{
    auto found = mControllers.find(id);
    // Removal can be reported for a pad that was never opened successfully; there is nothing to
    // close or reset then.
    if (found == mControllers.end()) return;
    SDL_GameControllerClose(found->second);
    mControllers.erase(found);
    // A pad pulled out mid-turn must not leave the bike steering.
    mStickX = mStickY = mThrottle = mBrake = 0.0f;
    UpdateSticks();
}

void SdlInputDevice::HandleControllerAxis(const SDL_ControllerAxisEvent& axis)
{
    switch (axis.axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        mStickX = Stick(axis.value);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        mStickY = -Stick(axis.value); // SDL's stick y grows downwards
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        // A trigger rests at 0 and has no negative side, so the result is kept at 0 or above.
        // UpdateSticks depends on that when it tests for a pressed trigger.
        mThrottle = std::fmax(0.0f, Stick(axis.value));
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        mBrake = std::fmax(0.0f, Stick(axis.value));
        break;
    default:
        // The right stick drives nothing, so the axes need no update.
        return;
    }
    UpdateSticks();
}

// Buttons become keyboard keys, so code that reads keys needs no separate gamepad path. B and
// Start share Escape.
KeyCode SdlInputDevice::KeyFromControllerButton(uint8_t button)
{
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::PageUp;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::PageDown;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::LeftShift; // nitro
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::C; // camera
    default:
        return KeyCode::None;
    }
}

} // namespace eng
