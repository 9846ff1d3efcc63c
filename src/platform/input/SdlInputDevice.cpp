/*
 * Translates SDL events into key, pointer and analog calls on the input state. Handle takes one
 * event at a time: keyboard scancodes pass through KeyFromScancode, and gamepad buttons are turned
 * into key codes directly, so both meet the same bindings. Stick and trigger motion is first
 * stored in members, which UpdateSticks then combines and sends. Pads are opened when SDL
 * announces them and closed on removal or in the destructor, and the stored stick values are
 * shared between connected pads.
 */
#include "platform/input/SdlInputDevice.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
// Share of full deflection that reads as rest, about 4915 of the 32767 raw steps.
constexpr float kStickDeadZone = 0.15f;

// Maps a raw axis value to -1..1 with no jump at the edge of the dead zone. A half push of 16384
// gives 0.5, then (0.5 - 0.15) / 0.85, about 0.41.
float Stick(Sint16 raw)
{
    // Sint16 reaches -32768, which would divide to slightly less than -1.
    float value = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (std::fabs(value) < kStickDeadZone) return 0.0f;
    // Rescale outside the dead zone so a full push still reads 1.
    float sign = value < 0.0f ? -1.0f : 1.0f;
    return sign * (std::fabs(value) - kStickDeadZone) / (1.0f - kStickDeadZone);
}
} // namespace

SdlInputDevice::~SdlInputDevice()
{
    // The handles belong to this object, so it has to be destroyed while SDL's controller
    // subsystem is still running.
    for (auto& [id, controller] : mControllers)
        SDL_GameControllerClose(controller);
}

// Works on scancodes, which name physical key positions, so the keyboard layout has no influence.
// The three range mappings need KeyCode to list its letters, 1 to 9 and F1 to F12 consecutively,
// in SDL's order.
KeyCode SdlInputDevice::KeyFromScancode(SDL_Scancode scancode)
{
    // For example, SDL_SCANCODE_C lies two after SDL_SCANCODE_A and becomes KeyCode::A + 2.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL puts 0 after 9, so 0 is left to the switch below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode)
    {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    // SDL reports the Android back button with this scancode.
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
        // Handle drops keys that map to None.
        return KeyCode::None;
    }
}

void SdlInputDevice::UpdateSticks()
{
    // An SDL motion event carries a single axis, so the values come from the members and both axes
    // are sent each time.
    mInput.InjectAnalog("Horizontal", mStickX);
    // Triggers win over the stick when pressed: right trigger throttle, left trigger brake.
    float vertical = (mThrottle > 0.0f || mBrake > 0.0f) ? mThrottle - mBrake : mStickY;
    // Throttle 1 with brake 0.4 gives 0.6; two equally pressed triggers give 0, and the stick is
    // still ignored.
    mInput.InjectAnalog("Vertical", vertical);
}

void SdlInputDevice::Handle(const SDL_Event& event, int windowHeight)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Auto-repeat sends further key-down events while a key is held; skipping them leaves one
        // press per hold.
        if (event.key.repeat != 0) return;
        KeyCode key = KeyFromScancode(event.key.keysym.scancode);
        if (key != KeyCode::None) mInput.InjectKey(key, event.type == SDL_KEYDOWN);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // SDL can also synthesise mouse events from touches, marked with this id; they are skipped
        // so that a touch does not act as the mouse too.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return;
        // SDL counts y down from the top: in a window 720 high, y = 20 becomes 700.
        Vec2 position(static_cast<float>(event.button.x), static_cast<float>(windowHeight - event.button.y));
        mMouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        mInput.InjectPointer(0, position, mMouseDown ? PointerPhase::Began : PointerPhase::Ended);
        return;
    }
    case SDL_MOUSEMOTION:
        // Motion counts only between Began and Ended, so plain hovering injects nothing.
        if (mMouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
        {
            Vec2 position(static_cast<float>(event.motion.x),
                          static_cast<float>(windowHeight - event.motion.y));
            mInput.InjectPointer(0, position, PointerPhase::Moved);
        }
        return;
    case SDL_CONTROLLERDEVICEADDED:
    {
        // In the added event, which is a device index; in the removed event it is an instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller == nullptr)
        {
            Log::Warning(
                fmt::format("Gamepad {} could not be opened: {}", event.cdevice.which, SDL_GetError()));
            return;
        }
        // The instance id stays the same while the pad is connected, so the map is keyed by it and
        // the removal can find its entry.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        mControllers[id] = controller;
        Log::Info(fmt::format("Gamepad connected: {}", SDL_GameControllerName(controller)));
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
    {
        auto found = mControllers.find(event.cdevice.which);
        if (found != mControllers.end())
        {
            SDL_GameControllerClose(found->second);
            mControllers.erase(found);
            // An unplugged pad sends no centring events. Without this reset its last stick or
            // trigger position would stay applied.
            mStickX = mStickY = mThrottle = mBrake = 0.0f;
            UpdateSticks();
        }
        return;
    }
    case SDL_CONTROLLERAXISMOTION:
        switch (event.caxis.axis)
        {
        case SDL_CONTROLLER_AXIS_LEFTX:
            mStickX = Stick(event.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            mStickY = -Stick(event.caxis.value); // SDL's stick y grows downwards
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            // SDL triggers run from 0 at rest to 32767, so the dead zone also swallows a very
            // light pull.
            mThrottle = std::fmax(0.0f, Stick(event.caxis.value));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            mBrake = std::fmax(0.0f, Stick(event.caxis.value));
            break;
        default:
            // Other axes, such as the right stick, change nothing stored, so there is nothing to
            // send.
            return;
        }
        UpdateSticks();
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        KeyCode key = KeyCode::None;
        switch (event.cbutton.button)
        {
        case SDL_CONTROLLER_BUTTON_A:
            key = KeyCode::Space;
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            key = KeyCode::Escape;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            key = KeyCode::PageUp;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            key = KeyCode::PageDown;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            key = KeyCode::LeftShift; // nitro
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            key = KeyCode::C; // camera
            break;
        default:
            // Unmapped buttons leave here, so None does not reach InjectKey.
            return;
        }
        mInput.InjectKey(key, down);
        return;
    }
    default:
        return;
    }
}

} // namespace eng
