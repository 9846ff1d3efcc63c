/*
 * Builds SDL events by hand, passes them to SdlInputDevice and reads the outcome from the
 * InputState it feeds. The tests send events, call Frame to begin a new input frame, and only then
 * check keys, pointers or axes. No window or controller is opened: the window height is handed
 * over with each event.
 */
#include "platform/desktop/SdlInputDevice.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{
// Needed to turn SDL's y, counted from the top, into one counted from the bottom.
constexpr int kWindowHeight = 720;

// A non-zero repeat marks the events SDL sends while a key is held. The state field stays 0, so
// only the type tells a press from a release.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    return event;
}

// Motion and button events are different members of the SDL_Event union, so the fields must be
// written through the one that fits the type. For motion the button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        event.motion.type = type;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
    }
    else
    {
        event.button.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
    }
    return event;
}

// Sticks run from -32768 to 32767, with negative y pointing up; triggers run from 0 to 32767.
SDL_Event Axis(Uint8 axis, Sint16 value)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

SDL_Event PadButton(Uint32 type, Uint8 button)
{
    SDL_Event event{};
    event.type = type;
    event.cbutton.type = type;
    event.cbutton.button = button;
    return event;
}

struct Device
{
    InputState input;
    // Holds a reference to input, which therefore has to be declared first.
    SdlInputDevice device{input};

    void Send(const SDL_Event& event) { device.Handle(event, kWindowHeight); }
    void Frame() { input.BeginFrame(0.02f); }
};
} // namespace

TEST(SdlInputDevice, KeysAndGamepadButtonsMapToTheGamesKeys)
{
    // The keypad 5 stands for keys without a mapping, which must give None.
    const std::pair<SDL_Scancode, KeyCode> keys[] = {
        {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_G, KeyCode::G},
        {SDL_SCANCODE_0, KeyCode::Alpha0},      {SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDL_SCANCODE_PAGEUP, KeyCode::PageUp}, {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
        {SDL_SCANCODE_F12, KeyCode::F12},       {SDL_SCANCODE_KP_5, KeyCode::None},
    };
    for (auto [scancode, key] : keys)
        EXPECT_EQ(SdlInputDevice::KeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);

    // B and Start share Escape, so the mapping cannot be inverted to one button per key.
    const std::pair<SDL_GameControllerButton, KeyCode> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::PageUp},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::PageDown},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::LeftShift},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::C},
        {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::None},
    };
    for (auto [button, key] : buttons)
        EXPECT_EQ(SdlInputDevice::KeyFromControllerButton(button), key) << int(button);
}

TEST(SdlInputDevice, KeyEventsPressAndReleaseAndRepeatsAreIgnored)
{
    Device d;
    d.Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    d.Frame();
    EXPECT_TRUE(d.input.GetKeyDown(KeyCode::W));
    d.Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, 1)); // the key held: not a second press
    d.Frame();
    EXPECT_FALSE(d.input.GetKeyDown(KeyCode::W));
    // Being down lasts across frames, while GetKeyDown was true only in the frame of the press.
    EXPECT_TRUE(d.input.GetKey(KeyCode::W));
    d.Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
    d.Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    d.Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE)); // not used: nothing
    d.Frame();
    EXPECT_TRUE(d.input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(d.input.GetKeyDown(KeyCode::Space));
    d.Send(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    d.Frame();
    EXPECT_TRUE(d.input.GetKeyUp(KeyCode::Space));
}

TEST(SdlInputDevice, TheLeftButtonIsAFingerFromTheBottomLeft)
{
    Device d;
    d.Send(Mouse(SDL_MOUSEMOTION, 50, 50)); // not pressed: no pointer
    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_BUTTON_RIGHT));
    // SDL_TOUCH_MOUSEID marks mouse events that SDL makes up from a touch. Even with the left
    // button they must not start a pointer.
    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    d.Frame();
    EXPECT_TRUE(d.input.pointers().empty());

    d.Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 20));
    d.Frame();
    ASSERT_EQ(d.input.pointers().size(), 1u);
    // The y axis is flipped: 720 - 20 = 700. The move below to y 40 gives 680 in the same way.
    EXPECT_EQ(d.input.pointers()[0].position, Vec2(100, 700));
    EXPECT_EQ(d.input.pointers()[0].phase, PointerPhase::Began);
    d.Send(Mouse(SDL_MOUSEMOTION, 130, 40));
    d.Frame();
    EXPECT_EQ(d.input.pointers()[0].position, Vec2(130, 680));
    EXPECT_EQ(d.input.pointers()[0].phase, PointerPhase::Moved);
    d.Send(Mouse(SDL_MOUSEBUTTONUP, 130, 40));
    d.Frame();
    // A released pointer stays listed for one frame so that its end can be seen; the next frame
    // drops it.
    EXPECT_EQ(d.input.pointers()[0].phase, PointerPhase::Ended);
    d.Send(Mouse(SDL_MOUSEMOTION, 10, 10)); // released: moves nothing
    d.Frame();
    EXPECT_TRUE(d.input.pointers().empty());
}

TEST(SdlInputDevice, SticksHaveADeadZoneAndTriggersWinOverTheStick)
{
    Device d;
    d.Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000));   // inside the dead zone
    // Up is negative in SDL but positive for the game, so -32767 is read as 1.0.
    d.Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767)); // stick fully up
    d.Frame();
    EXPECT_EQ(d.input.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(d.input.GetAxisRaw("Vertical"), 1.0f);

    d.Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    d.Send(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)); // braking beats the stick
    d.Frame();
    EXPECT_FLOAT_EQ(d.input.GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(d.input.GetAxisRaw("Vertical"), -1.0f);

    // No new stick event is sent, so the 1.0 below shows that the stick's last position was kept
    // while the trigger overrode it.
    d.Send(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0));
    d.Frame();
    EXPECT_FLOAT_EQ(d.input.GetAxisRaw("Vertical"), 1.0f) << "trigger let go: the stick again";
}
