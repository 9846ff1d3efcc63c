/*
 * Drives InputState by injecting key, pointer, analog and override events, then reads back axes,
 * buttons, keys and pointers. Injected events wait in a queue until BeginFrame applies them and
 * advances the axis smoothing by the frame time, so the tests inject first, begin the frame, then
 * check. Pressed keys and pointers stay held until a release is injected, whereas a key's down
 * reading lasts one frame. Some tests take key presses out of the queue in between, or rebind axes
 * and buttons beforehand.
 */
#include "platform/input/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/input/InputBindings.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(Input, AxisSmoothingTowardThePressedValue)
{
    // Frames of 0.1 s with the default sensitivity and gravity of 3 units per second.
    struct Frame
    {
        const char* press; // keys down during this frame ("" none)
        float expected;
    };
    // Each frame moves the axis by 3 * 0.1 = 0.3. The fourth would reach 1.2 and stops at 1; S at
    // 0.4 drops to 0 first and so ends at -0.3, not 0.1.
    const Frame frames[] = {
        {"W", 0.3f},  {"W", 0.6f}, {"W", 0.9f}, {"W", 1.0f}, // eases up, clamps at 1
        {"", 0.7f},   {"", 0.4f},                            // back toward 0 at the gravity
        {"S", -0.3f},                                        // reversing snaps through 0 first
        {"", 0.0f},   {"", 0.0f},
    };
    InputState input;
    bool wDown = false;
    bool sDown = false;
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.press);
        bool w = std::string(f.press) == "W";
        bool s = std::string(f.press) == "S";
        // Only changes are injected, so a key held over several frames relies on InputState
        // remembering it.
        if (w != wDown) input.InjectKey(KeyCode::W, w);
        if (s != sDown) input.InjectKey(KeyCode::S, s);
        wDown = w;
        sDown = s;
        input.BeginFrame(0.1f);
        EXPECT_NEAR(input.GetAxis("Vertical"), f.expected, 1e-5);
    }
}

TEST(Input, KeysButtonsOverridesAndPressesWithinOneFrame)
{
    InputState input;
    input.InjectKey(KeyCode::Space, true);
    input.InjectKey(KeyCode::Space, false); // a tap shorter than a frame still shows as down
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.BeginFrame(0.02f);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(input.GetButton("Jump"));

    input.InjectButtonOverride("Jump", true);
    input.InjectAxisOverride("Horizontal", -0.5f);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetButton("Jump"));
    // Smoothing at 3 units per second would move only 0.06 in this frame; an override is read as
    // given.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);

    // An overlay takes the presses queued while it is up; none reaches the game.
    input.InjectBack();
    input.InjectPointer(0, Vec2(10, 10), PointerPhase::Began);
    // The back press comes out as Escape. The pointer press is not in the returned list but leaves
    // the queue too, so the next frame sees neither.
    std::vector<KeyCode> taken = input.TakeKeyPresses();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], KeyCode::Escape);
    input.BeginFrame(0.02f);
    EXPECT_FALSE(input.backKeyDown());
    EXPECT_TRUE(input.pointers().empty());
}

TEST(Input, BindingsFromTheSettingsFile)
{
    Settings settings;
    settings.LoadFromJson(nlohmann::json::parse(R"({"input": {
        "axes": [{"name": "Vertical", "positive": ["I"], "negative": ["K"], "sensitivity": 10},
                 {"name": "Broken", "positive": ["NoSuchKey"]}],
        "buttons": [{"name": "Jump", "keys": ["J"]}]}})"));
    InputState input;
    // The log is searched from this number on, so a message from an earlier test can't satisfy the
    // check.
    uint64_t mark = Log::LastNumber();
    ApplyInputBindings(input, settings);
    EXPECT_TRUE(Log::Contains("axis 'Broken' names an unknown key", mark));

    struct Case
    {
        KeyCode key;
        const char* axis;
        // Sensitivity times frame time: 10 * 0.05 = 0.5 for the rebound axis, 3 * 0.05 = 0.15 for
        // the default one.
        float value; // after one 0.05 s frame
    };
    const Case cases[] = {
        {KeyCode::I, "Vertical", 0.5f},    // rebound with sensitivity 10
        {KeyCode::W, "Vertical", 0.0f},    // the old key no longer drives it
        {KeyCode::D, "Horizontal", 0.15f}, // untouched axis keeps its defaults
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(KeyName(c.key));
        InputState fresh;
        ApplyInputBindings(fresh, settings);
        fresh.InjectKey(c.key, true);
        fresh.BeginFrame(0.05f);
        EXPECT_NEAR(fresh.GetAxis(c.axis), c.value, 1e-5);
    }
    input.InjectKey(KeyCode::J, true);
    input.BeginFrame(0.02f);
    EXPECT_TRUE(input.GetButton("Jump"));
}

TEST(Input, APressThatMovesInItsOwnFrameStillReadsAsAPress)
{
    // Both events fold into one pointer with the press's phase and the move's position. Were Moved
    // to win, code waiting for Began would miss the press.
    InputState fresh;
    fresh.InjectPointer(3, Vec2(5, 5), PointerPhase::Began);
    fresh.InjectPointer(3, Vec2(9, 5), PointerPhase::Moved);
    fresh.BeginFrame(0.02f);
    ASSERT_EQ(fresh.pointers().size(), 1u);
    EXPECT_EQ(fresh.pointers()[0].phase, PointerPhase::Began);
    EXPECT_EQ(fresh.pointers()[0].position, Vec2(9, 5));
    fresh.InjectPointer(3, Vec2(12, 5), PointerPhase::Moved);
    fresh.BeginFrame(0.02f);
    EXPECT_EQ(fresh.pointers()[0].phase, PointerPhase::Moved);
    fresh.BeginFrame(0.02f);
    EXPECT_EQ(fresh.pointers()[0].phase, PointerPhase::Stationary);
}

namespace
{
// "id:phase" for each pointer of the frame, phases as B(egan) M(oved) S(tationary) E(nded).
std::string DescribePointers(const InputState& input)
{
    std::string out;
    for (const Pointer& p : input.pointers())
    {
        if (!out.empty()) out += ' ';
        // The phase value indexes the letters, so this relies on PointerPhase numbering Began,
        // Moved, Stationary and Ended from 0 to 3; reordering it would mislabel phases.
        out += std::to_string(p.id) + ":" + "BMSE"[static_cast<int>(p.phase)];
    }
    return out;
}
} // namespace

TEST(Input, PointersAcrossFramesByTheirPhases)
{
    struct Touch
    {
        int id;
        PointerPhase phase;
    };
    struct Frame
    {
        std::vector<Touch> touches;
        const char* expected;
    };
    using P = PointerPhase;
    // Pointers come out by id, not in press order. Id 5 goes down and up in one frame and leaves a
    // single entry, its end, while id 2, lifted before it is pressed again, leaves two. An ended
    // pointer is gone the next frame, and a held one without events reads as stationary.
    const Frame frames[] = {
        {{{2, P::Began}, {1, P::Began}}, "1:B 2:B"},
        {{{2, P::Moved}}, "1:S 2:M"},
        {{{1, P::Ended}, {5, P::Began}, {5, P::Ended}}, "1:E 2:S 5:E"}, // a lift and a tap
        {{}, "2:S"},
        {{{7, P::Moved}, {8, P::Ended}}, "2:S 8:E"}, // a hovering move is no touch
        {{{2, P::Ended}, {2, P::Began}}, "2:E 2:B"}, // lifted and pressed again in one frame
        {{}, "2:S"},
    };
    InputState input;
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const Touch& touch : frames[i].touches)
            input.InjectPointer(touch.id, Vec2(float(touch.id), 0.0f), touch.phase);
        input.BeginFrame(0.02f);
        EXPECT_EQ(DescribePointers(input), frames[i].expected);
    }
}

TEST(Input, QueuedNamesSurviveAnOverlayTakingTheKeys)
{
    // Names longer than a short-string buffer, queued among key and pointer events.
    const std::string axis = "CameraOrbitHorizontalFromTheRightStick";
    const std::string button = "HoldTheHandbrakeWhileDrifting";
    InputState input;
    std::vector<AxisBinding> axes = input.axisBindings();
    axes.push_back(AxisBinding{axis, {KeyCode::L}, {KeyCode::J}});
    input.SetAxisBindings(std::move(axes));
    input.SetButtonBindings({{button, {KeyCode::H}}});

    input.InjectKey(KeyCode::Return, true);
    input.InjectAxisOverride(axis, 0.25f);
    input.InjectPointer(0, Vec2(1.0f), PointerPhase::Began);
    input.InjectButtonOverride(button, true);
    input.InjectAnalog("Vertical", 0.5f);
    // Only key and pointer events are taken. The overrides and the analog value stay queued, and
    // each must keep its own name and value as the events around it are removed.
    ASSERT_EQ(input.TakeKeyPresses(), std::vector<KeyCode>{KeyCode::Return});
    input.BeginFrame(0.02f);
    EXPECT_FLOAT_EQ(input.GetAxis(axis), 0.25f);
    EXPECT_TRUE(input.GetButtonDown(button));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.5f);
    EXPECT_TRUE(input.pointers().empty());
    EXPECT_FALSE(input.GetKey(KeyCode::Return));

    // The next frame's names start afresh: handing both back reads the keys again.
    input.InjectAxisOverride(axis, std::nullopt);
    input.InjectButtonOverride(button, std::nullopt);
    input.InjectKey(KeyCode::J, true);
    input.BeginFrame(0.1f);
    // J is the negative key: -3 * 0.1 = -0.3, with nothing left of the 0.25. The button reads as
    // released because the override had held it down.
    EXPECT_NEAR(input.GetAxis(axis), -0.3f, 1e-5);
    EXPECT_TRUE(input.GetButtonUp(button));
}

TEST(Input, HeldPointersAreBoundedAndLoggedOnce)
{
    InputState input;
    const uint64_t mark = Log::LastNumber();
    // Forty presses meet a limit of 32: ids 0 to 31 are held and the last eight dropped.
    for (int id = 0; id < 40; ++id)
        input.InjectPointer(id, Vec2(0.0f), PointerPhase::Began);
    input.BeginFrame(0.02f);
    EXPECT_EQ(input.pointers().size(), 32u);
    EXPECT_EQ(input.pointers().back().id, 31);
    EXPECT_TRUE(Log::Contains("pointers held at once", mark));
    const uint64_t afterFirst = Log::LastNumber();
    input.InjectPointer(99, Vec2(0.0f), PointerPhase::Began);
    input.BeginFrame(0.02f);
    EXPECT_EQ(input.pointers().size(), 32u);
    EXPECT_FALSE(Log::Contains("pointers held at once", afterFirst));
    // Lifting one makes room for the next press.
    input.InjectPointer(0, Vec2(0.0f), PointerPhase::Ended);
    // The lift is queued before this press, so a place is free when id 99 arrives.
    input.InjectPointer(99, Vec2(0.0f), PointerPhase::Began);
    input.BeginFrame(0.02f);
    EXPECT_EQ(input.pointers().back().id, 99);
}
