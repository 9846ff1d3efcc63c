/*
 * Drives the widgets through their setters and through simulated pointer input, then checks the
 * values, notifications and drawing state that result. Each test builds its own fixture, so no
 * widget carries over from one test to the next. Pointer tests set up the event system and canvas
 * first, and call Frame() after a Down, Move or Up before reading what it did. Listeners record
 * what they receive, so a test can tell a missing or repeated notification from a right final
 * value.
 */
#include "UiTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VideoPlayer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace uitest
{

TEST(UiWidgets, FillAmountStaysWithinZeroAndOne)
{
    UiFixture f;
    Image* image = GameObject::Create("Bar")->AddComponent<Image>();
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    // NaN has its own case because std::clamp would pass it through: comparisons with it are
    // false. The expected values compare exactly, since an amount in range must be kept unchanged
    // and the limits are exact floats.
    for (auto [given, kept] : cases)
    {
        image->SetFillAmount(given);
        EXPECT_EQ(image->fillAmount(), kept) << given;
    }
    // The registry goes through the same clamp.
    ClassRegistry::Instance().Set(image, "fillAmount", 2.0);
    EXPECT_EQ(ClassRegistry::Instance().Get(image, "fillAmount"), 1.0);
}

// A 400-wide slider track with a fill rect, centred on the canvas.
struct SliderFixture : UiFixture
{
    SliderFixture()
    {
        MakeEventSystem();
        Canvas* canvas = MakeCanvas();
        RectTransform* track = MakeRect("Slider", canvas, Vec2(0.5f), Vec2(0.5f), {400, 40}, {0, 0});
        track->gameObject()->AddComponent<Image>();
        slider = track->gameObject()->AddComponent<Slider>();
        // Anchors from 0 to 1 with zero size make a rect match its parent, so the area is as wide
        // as the track and the fill's width depends on its anchors alone.
        RectTransform* area = MakeRect("Fill Area", track, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill = MakeRect("Fill", area, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        slider->SetFillRect(fill);
        // The listener captures this, so a fixture must stay where it was built; a copy would
        // still report into the first one's list.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
};

TEST(UiWidgets, SliderClampsRoundsAndReportsOnlyChanges)
{
    SliderFixture f;
    f.slider->SetMaxValue(10.0f);
    f.slider->SetWholeNumbers(true);
    // Drops anything the two setters above reported, so the list holds only what the cases cause.
    f.changes.clear();
    struct Case
    {
        float given, kept;
    };
    const Case cases[] = {{3.4f, 3.0f},   {3.6f, 4.0f},  {4.2f, 4.0f},
                          {12.0f, 10.0f}, {-3.0f, 0.0f}, {NAN, 0.0f}};
    // The cases share one slider, so their order matters. 4.2 rounds to the 4 already held and NaN
    // lands on the 0 left by -3, so six calls give four notifications.
    for (const Case& c : cases)
    {
        f.slider->SetValue(c.given);
        EXPECT_EQ(f.slider->value(), c.kept) << c.given;
    }
    EXPECT_EQ(f.changes, (std::vector<float>{3.0f, 4.0f, 10.0f, 0.0f}));

    // The fill spans the value.
    f.slider->SetValue(2.5f); // halves round away from zero
    EXPECT_EQ(f.slider->value(), 3.0f);
    // With a range of 0 to 10 the value 3 normalises to 0.3, which puts the fill's right anchor at
    // 0.3 and makes it 120 of the track's 400 units wide.
    EXPECT_FLOAT_EQ(f.fill->anchorMax().x, f.slider->normalizedValue());
    EXPECT_NEAR(f.fill->CanvasRect().width, 400.0f * f.slider->normalizedValue(), 1e-3f);

    // A smaller maximum pulls the value down and says so.
    f.slider->SetValue(8.0f);
    f.changes.clear();
    f.slider->SetMaxValue(5.0f);
    EXPECT_EQ(f.slider->value(), 5.0f);
    EXPECT_EQ(f.changes, std::vector<float>{5.0f});
    // The list must still hold one entry afterwards: this setter changes the value from 5 to 1
    // without calling the listener.
    f.slider->SetValueWithoutNotify(1.0f);
    EXPECT_EQ(f.changes.size(), 1u);
}

TEST(UiWidgets, SliderFollowsThePointer)
{
    SliderFixture f;
    // The track spans x 506.67..773.33 on the 1280x720 screen.
    Vec2 quarter{640.0f - 400.0f / 3.0f * 0.5f, 360.0f};
    // The canvas is drawn at two thirds size, so the track is 266.67 pixels wide and x = 573.33
    // lies a quarter of the way along it.
    f.Down(quarter);
    f.Frame();
    EXPECT_NEAR(f.slider->value(), 0.25f, 1e-3f);
    f.Move({2000.0f, 360.0f}); // past the end
    f.Frame();
    EXPECT_FLOAT_EQ(f.slider->value(), 1.0f);
    f.Up({2000.0f, 360.0f});
    f.Frame();
    // The middle of the track would give 0.5 if the slider still followed the pointer, so a value
    // that stays at 1 shows that the release ended the drag.
    f.Move({640.0f, 360.0f}); // not pressed any more
    f.Frame();
    EXPECT_FLOAT_EQ(f.slider->value(), 1.0f);
}

TEST(UiWidgets, ToggleFlipsOnClickAndShowsItsMark)
{
    UiFixture f;
    f.MakeEventSystem();
    Canvas* canvas = f.MakeCanvas();
    RectTransform* box = f.MakeRect("Toggle", canvas, Vec2(0.5f), Vec2(0.5f), {80, 80}, {0, 0});
    box->gameObject()->AddComponent<Image>();
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* mark =
        f.MakeRect("Check", box, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    toggle->SetGraphic(mark);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // A new toggle starts on, so the first click turns it off and the second turns it on again.
    // The point is the screen's centre, where the box is anchored.
    f.Click({640, 360});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(mark->enabled());
    f.Click({640, 360});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(UiWidgets, CanvasGroupsMultiplyAlphaAndCombineSwitches)
{
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* outer = f.MakeRect("Outer", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* inner = f.MakeRect("Inner", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* leaf = f.MakeRect("Leaf", inner, Vec2(0.5f), Vec2(0.5f), {10, 10}, {0, 0});
    CanvasGroup* a = outer->gameObject()->AddComponent<CanvasGroup>();
    CanvasGroup* b = inner->gameObject()->AddComponent<CanvasGroup>();
    a->SetAlpha(0.5f);
    b->SetAlpha(0.4f);
    a->SetInteractable(false);
    // The alphas multiply, 0.5 * 0.4 = 0.2, while one group switched off is enough to make
    // everything below it not interactable.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->gameObject()), 0.2f);
    EXPECT_FALSE(CanvasGroup::EffectOn(leaf->gameObject()).interactable);
    // Ignoring parents ends the chain at the inner group: its own 0.4 counts alone and the outer
    // group's switch no longer reaches the leaf.
    b->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->gameObject()), 0.4f);
    EXPECT_TRUE(CanvasGroup::EffectOn(leaf->gameObject()).interactable);
    // A disabled group drops out along with its ignore flag, so the outer group's 0.5 applies
    // again.
    b->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->gameObject()), 0.5f);
    a->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(a->alpha(), 1.0f);
}

TEST(UiWidgets, ButtonTintFollowsItsState)
{
    UiFixture f;
    f.MakeEventSystem();
    Canvas* canvas = f.MakeCanvas();
    Button* button = f.MakeButton("B", canvas, {100, 100});
    Image* image = button->GetComponent<Image>();
    // Red and alpha are 1 here, so a tint multiplied into the colour shows up in those two
    // channels unscaled.
    image->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(image->DrawColor(), image->color());
    f.Down({640, 360});
    f.Frame();
    EXPECT_NEAR(image->DrawColor().r, button->colors().pressedColor.r, 1e-6f);
    f.Up({640, 360});
    f.Frame();
    // Released before it is disabled, so the pressed state is over. No frame runs before the
    // check: the disabled tint must apply at once.
    button->SetInteractable(false);
    EXPECT_NEAR(image->DrawColor().a, button->colors().disabledColor.a, 1e-6f);
}

TEST(UiWidgets, VideoPlaysOnRealTimeAndEndsOrLoops)
{
    UiFixture f;
    VideoPlayer* video = GameObject::Create("Promo")->AddComponent<VideoPlayer>();
    int ends = 0;
    video->loopPointReached.AddListener([&] { ++ends; });
    // Remembers where the log stands, so an earlier message with the same text cannot satisfy the
    // check below.
    uint64_t mark = Log::LastNumber();
    video->Play();
    EXPECT_FALSE(video->isPlaying());
    EXPECT_TRUE(Log::Contains("no clip to play", mark));

    video->SetClip("promo");
    video->SetLength(0.5);
    video->Play();
    Time::SetTimeScale(0.0f); // a paused game still plays the video
    // 20 frames of 0.02 s reach 0.4 s, short of the 0.5 s length; the next ten reach 0.6 s and
    // pass the end.
    f.runtime.StepFrames(20, 0.02f);
    EXPECT_TRUE(video->isPlaying());
    f.runtime.StepFrames(10, 0.02f);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(ends, 1);

    video->SetLooping(true);
    video->Play(); // from the end: wraps on the next frame
    f.runtime.StepFrames(30, 0.02f);
    EXPECT_TRUE(video->isPlaying());
    // A lower bound, because the restart from the end and the wrap about 0.5 s later may both
    // count within these 0.6 s.
    EXPECT_GE(ends, 2);
    video->Stop();
    EXPECT_EQ(video->time(), 0.0);
}

} // namespace uitest
