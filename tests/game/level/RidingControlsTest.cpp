/*
 * Checks how touch controls, keys and gear buttons reach the bike in a running level, and who
 * takes a press when the banner lies over a control. The tests inject pointers, keys or axis
 * values into the runtime's input, run a frame so they are processed, and then read the bike's
 * fields and the buttons' pressed state. A last test covers the pulsing scale effect, which
 * follows real time.
 */
#include "game/level/LevelTestSupport.h"

#include "ads/AdsLoader.h"
#include "bike/BikeControl.h"
#include "level/bubbleEffect.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdOverlayDrawing.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace
{

using leveltest::Level;

struct Controls : Level
{
    game::BikeControl& bike() const { return *camera().bikeScript; }
    eng::ui::Button& Button(std::string_view name) const
    {
        return *Get<eng::ui::Button>("Canvas/HUD/Controls/" + std::string(name));
    }
    // Aims at the centre of the button as it is placed at the moment of the call, then runs a
    // frame so the event has taken effect on return. A press and its release must use the same id,
    // which is what tells one finger from another.
    void Pointer(int id, std::string_view name, eng::PointerPhase phase)
    {
        runtime.input().InjectPointer(id, Button(name).GetComponent<eng::ui::RectTransform>()->ScreenCenter(),
                                      phase);
        Frame();
    }
};

TEST(RidingControls, TheLevelsBikesAnswerTheTouchControls)
{
    Controls c;
    EXPECT_EQ(c.bike().controlMode, game::ControlMode::touch);
    struct Case
    {
        const char* button;
        // A pointer to member lets one loop read a different bike field for each button. Left and
        // Right share steerAmount and differ only in sign.
        float game::BikeControl::*field;
        float held;
    };
    const Case cases[] = {{"Throttle", &game::BikeControl::accelFwd, 1.0f},
                          {"BackPedal", &game::BikeControl::accelBack, -1.0f},
                          {"Left", &game::BikeControl::steerAmount, -1.0f},
                          {"Right", &game::BikeControl::steerAmount, 1.0f}};
    for (const Case& k : cases)
    {
        c.Pointer(4, k.button, eng::PointerPhase::Began);
        EXPECT_EQ(c.bike().*k.field, k.held) << k.button;
        EXPECT_TRUE(c.Button(k.button).isPressed());
        // The finger slides off before lifting: the release still reaches the control it held.
        c.runtime.input().InjectPointer(4, eng::Vec2(640.0f, 400.0f), eng::PointerPhase::Moved);
        // The slide gets a frame of its own, so the lift on the next one happens with the finger
        // already away from the button.
        c.Frame();
        c.runtime.input().InjectPointer(4, eng::Vec2(640.0f, 400.0f), eng::PointerPhase::Ended);
        c.Frame();
        EXPECT_EQ(c.bike().*k.field, 0.0f) << k.button;
    }
    // Two ids are down together here, so both flags must hold at once.
    c.Pointer(5, "Nitro", eng::PointerPhase::Began);
    c.Pointer(6, "Handbrake", eng::PointerPhase::Began);
    EXPECT_TRUE(c.bike().shift);
    EXPECT_TRUE(c.bike().brake);
    c.Pointer(5, "Nitro", eng::PointerPhase::Ended);
    c.Pointer(6, "Handbrake", eng::PointerPhase::Ended);
    EXPECT_FALSE(c.bike().shift);
    EXPECT_FALSE(c.bike().brake);
}

TEST(RidingControls, KeysPressTheButtonsAndReleasingOneSideKeepsTheOther)
{
    Controls c;
    c.runtime.input().InjectAxisOverride("Vertical", 1.0f);
    c.Frame();
    EXPECT_TRUE(c.Button("Throttle").isPressed()) << "shown pressed";
    EXPECT_EQ(c.bike().accelFwd, 1.0f);
    // nullopt removes the override, whereas the 0.0f used for "Horizontal" further down keeps it
    // in place with the axis at rest. Both must count as letting go of the key.
    c.runtime.input().InjectAxisOverride("Vertical", std::nullopt);
    c.Frame();
    EXPECT_FALSE(c.Button("Throttle").isPressed());
    EXPECT_EQ(c.bike().accelFwd, 0.0f);

    // A finger on the left, the key for the right, then the key let go.
    c.Pointer(7, "Left", eng::PointerPhase::Began);
    c.runtime.input().InjectAxisOverride("Horizontal", 1.0f);
    c.Frame();
    EXPECT_EQ(c.bike().steerAmount, 1.0f);
    c.runtime.input().InjectAxisOverride("Horizontal", 0.0f);
    c.Frame();
    EXPECT_EQ(c.bike().steerAmount, -1.0f) << "the held left control's value, not neutral";
    c.Pointer(7, "Left", eng::PointerPhase::Ended);
    EXPECT_EQ(c.bike().steerAmount, 0.0f);
}

TEST(RidingControls, HidingTheControlsReleasesEveryHeldInput)
{
    Controls c;
    c.runtime.input().InjectKey(eng::KeyCode::LeftShift, true);
    c.Pointer(8, "Throttle", eng::PointerPhase::Began);
    EXPECT_TRUE(c.bike().shift);
    // Neither the key nor the finger is released before this, so the zeroed throttle and shift can
    // only come from hiding the controls.
    c.hud().controls->SetActive(false);
    c.Frame();
    EXPECT_EQ(c.bike().accelFwd, 0.0f);
    EXPECT_FALSE(c.bike().shift);
}

TEST(RidingControls, GearButtonsFollowTheGearbox)
{
    Controls c;
    eng::GameObject* gears = c.Object("Canvas/HUD/Controls/GearButtons");
    EXPECT_FALSE(gears->activeSelf()) << "the garage's bikes shift by themselves";
    c.bike().bikeSetting.automaticGear = false;
    c.Frame();
    ASSERT_TRUE(gears->activeSelf());
    // Puts the gearbox in a known state, in first gear, out of neutral and with no delay pending,
    // so that one tap must lead to exactly gear 2.
    c.bike().currentGear = 1;
    c.bike().NeutralGear = false;
    c.bike().shiftDelay = 0.0f;
    c.Tap("Canvas/HUD/Controls/GearButtons/GearUp");
    EXPECT_EQ(c.bike().currentGear, 2);
    // shiftDelay was cleared by hand for the first tap; before the second, a second of time passes
    // instead.
    c.Advance(1.0f);
    c.Tap("Canvas/HUD/Controls/GearButtons/GearDown");
    EXPECT_EQ(c.bike().currentGear, 1);
}

// A control moved under the banner: the banner's strip takes the press while it shows.
TEST(RidingControls, TheBannerTakesTheTapsInItsOwnArea)
{
    Controls c;
    eng::InstallAdDrawing(c.runtime);
    c.Advance(3.2f);
    ASSERT_TRUE(c.runtime.Service<eng::AdOverlay>().banner().visible)
        << "the level shows its banner after 3 s";
    auto* rect = c.Button("Throttle").GetComponent<eng::ui::RectTransform>();
    // Moves the control to the middle of its parent's lower edge, 40 units up, into the banner's
    // strip.
    rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 40.0f});
    c.Pointer(9, "Throttle", eng::PointerPhase::Began);
    EXPECT_FALSE(c.Button("Throttle").isPressed());
    EXPECT_EQ(c.bike().accelFwd, 0.0f);
    c.Pointer(9, "Throttle", eng::PointerPhase::Ended);
    eng::AutomationDriver driver(c.runtime);
    eng::AddServiceCommands(driver);
    const eng::Json tap = driver.Handle({{"cmd", "tap"}, {"path", "/Canvas/HUD/Controls/Throttle"}});
    // The default of true makes a reply without an "ok" field fail the check, so the driver has to
    // refuse the tap explicitly and name the banner as the reason.
    EXPECT_FALSE(tap.value("ok", true));
    EXPECT_NE(tap.value("error", "").find("covered at"), std::string::npos) << tap.dump();
    EXPECT_NE(tap.value("error", "").find("by the banner"), std::string::npos) << tap.dump();
    // The control stays where it was moved, so the only change before the next press is the
    // missing banner.
    game::AdsLoader::instance->HideBanner();
    c.Frame();
    c.Pointer(9, "Throttle", eng::PointerPhase::Began);
    EXPECT_TRUE(c.Button("Throttle").isPressed()) << "without the banner the control is reached";
}

TEST(bubbleEffect, PulsesInRealTimeAndKeepsGoingWhenDisabled)
{
    Level level;
    eng::GameObject* object = eng::GameObject::Create("Pulse");
    object->transform()->SetLocalScale(eng::Vec3(2.0f));
    auto* pulse = object->AddComponent<game::bubbleEffect>();
    level.Frame();
    // At this scale 0.6 s of real time is only 0.0006 s of game time, so a pulse driven by scaled
    // time would hardly leave 2.0.
    eng::Time::SetTimeScale(0.001f);
    level.Advance(0.6f);
    EXPECT_NEAR(object->transform()->localScale().x, 1.8f, 0.03f);
    // From here the component is disabled, yet the scale must go on: 0.6 s took it from 2.0 down
    // to 1.8, the next 0.6 s bring it back to 2.0, and 0.3 s more is half of the next way down,
    // 1.9.
    pulse->SetEnabled(false);
    level.Advance(0.6f);
    EXPECT_NEAR(object->transform()->localScale().x, 2.0f, 0.03f);
    level.Advance(0.3f);
    EXPECT_NEAR(object->transform()->localScale().x, 1.9f, 0.03f) << "eased: half way at half time";
}

} // namespace
