/*
 * Checks the easing curves as plain functions, then runs tweens on a live runtime whose frames are
 * stepped by hand. Each run test builds its own fixture, starts tweens through the shared Tween
 * object, advances a known number of frames and compares the target's value, the tween's active
 * state and its callback count with what that much time should give. Many checks are placed just
 * before or just after a tween's end, so changing a duration or a frame length means working out
 * the times again.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/EngineTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tweentest
{

using namespace eng;

TEST(TweenEase, CurvesHitKnownValues)
{
    struct Case
    {
        Ease ease;
        float t, value;
    };
    // Several rows follow from one another. An in curve mirrors its out curve, so InBounce at 0.5
    // is 1 - 0.765625 = 0.234375, and an in-out curve at 0.25 is half its in curve at 0.5, so
    // InOutBounce gives 0.1171875. The back and elastic rows leave the range 0 to 1 on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;

    // Every curve starts at 0, ends at 1, and is symmetric where it is an in-out curve.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e)
    {
        // The loop counts through the enum's numbers, so a curve added after InOutBounce is not
        // covered until the bound is moved.
        Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f) << e;
        EXPECT_NEAR(Evaluate(ease, -2.0f), 0.0f, 1e-6f) << e; // clamped
        EXPECT_NEAR(Evaluate(ease, 3.0f), 1.0f, 1e-6f) << e;
    }
    // The two halves mirror each other about (0.5, 0.5): InOutQuad gives 0.18 at 0.3 and 0.82 at
    // 0.7, which add up to 1.
    for (Ease ease : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutBack, Ease::InOutElastic,
                      Ease::InOutBounce})
        EXPECT_NEAR(Evaluate(ease, 0.3f) + Evaluate(ease, 0.7f), 1.0f, 1e-5f) << static_cast<int>(ease);
}

struct TweenFixture : enginetest::RuntimeFixture
{
    // The base class is constructed first, so the runtime is there before the object is created
    // and the tweens are fetched.
    TweenFixture() : object(GameObject::Create("Target")), tweens(Tween::Get()) {}
    // Frames of exactly 0.02 s (one fixed step each) so times add up without drift.
    void Run(float seconds) { runtime.StepFrames(static_cast<int>(std::lround(seconds / 0.02f)), 0.02f); }
    Transform* t() { return object->transform(); }

    GameObject* object;
    Tween& tweens;
};

TEST(TweenRun, ScaleToEasesToTheTargetAndCallsBack)
{
    TweenFixture f;
    int done = 0;
    TweenId id = f.tweens.ScaleTo(f.t(), Vec3(3.0f), 1.0f).SetEase(Ease::InQuad).OnComplete([&] { ++done; });
    f.Run(0.5f);
    // Half the time under InQuad is a quarter of the way from 1 to 3, so 1.5.
    EXPECT_NEAR(f.t()->localScale().x, 1.0f + 2.0f * 0.25f, 1e-4f);
    EXPECT_TRUE(f.tweens.IsActive(id));
    // Runs to 1.1 s, past the end: the scale has to land exactly on the target and the callback
    // must come once, not once per extra frame.
    f.Run(0.6f);
    EXPECT_EQ(f.t()->localScale(), Vec3(3.0f));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(f.tweens.IsActive(id));
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(TweenRun, PunchShakesAndSettlesOnTheStartScale)
{
    TweenFixture f;
    f.t()->SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
    f.tweens.PunchScale(f.t(), Vec3(0.5f, 0.5f, 0.0f), 0.6f, 6, 0.5f);
    float largest = 0.0f, smallest = 10.0f;
    // 29 frames make 0.58 s, one short of the punch's 0.6 s, so the extremes are taken while it
    // still swings.
    for (int i = 0; i < 29; ++i)
    {
        f.Run(0.02f);
        largest = std::max(largest, f.t()->localScale().x);
        smallest = std::min(smallest, f.t()->localScale().x);
        EXPECT_FLOAT_EQ(f.t()->localScale().z, 1.0f);
    }
    EXPECT_GT(largest, 2.3f);
    // The start of 2 plus the full punch of 0.5 is the ceiling; z has no punch and must not move.
    EXPECT_LT(largest, 2.5f + 1e-4f);
    EXPECT_LT(smallest, 2.0f);        // swings back past the start
    EXPECT_GT(smallest, 2.0f - 0.3f); // but only half as far (elasticity)
    f.Run(0.1f);
    EXPECT_EQ(f.t()->localScale(), Vec3(2.0f, 2.0f, 1.0f));
}

TEST(TweenRun, PunchMakesTenDecayingVibrationsAndEndsExactlyOnTheStart)
{
    TweenFixture f;
    f.t()->SetLocalScale(Vec3(1.0f));
    TweenId id = f.tweens.PunchScale(f.t(), Vec3(1.5f, 1.5f, 0.0f), 1.0f).SetUnscaled();
    Time::SetTimeScale(0.001f); // a paused game does not hold a dialog's pop
    int outward = 0;
    bool wasOut = false;
    float firstPeak = 0.0f, lastPeak = 0.0f;
    // 199 frames of 5 ms stop at 0.995 s, just before the end at 1 s. The finer frames catch the
    // peaks of short swings.
    for (int i = 0; i < 199; ++i)
    {
        f.runtime.StepFrames(1, 0.005f);
        const float x = f.t()->localScale().x;
        const bool out = x > 1.0f;
        // Counts only the change from at or below 1 to above it, so a swing lasting many frames
        // counts once.
        if (out && !wasOut) ++outward;
        wasOut = out;
        if (outward == 1) firstPeak = std::max(firstPeak, x);
        if (outward == 10) lastPeak = std::max(lastPeak, x);
        EXPECT_EQ(f.t()->localScale().z, 1.0f);
    }
    // The scale is set through a static call, so the test puts it back itself.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(outward, 10);
    EXPECT_GT(firstPeak, 2.3f);
    // Compares distances from the resting scale of 1, not raw scales: a first peak of 2.3 needs
    // the tenth to stay below 1.26.
    EXPECT_LT(lastPeak - 1.0f, 0.2f * (firstPeak - 1.0f)) << "the swings decay";
    f.runtime.StepFrames(2, 0.005f);
    EXPECT_FALSE(f.tweens.IsActive(id));
    EXPECT_EQ(f.t()->localScale(), Vec3(1.0f));
}

TEST(TweenRun, ANewPunchOnTheTargetCompletesTheRunningOneFirst)
{
    TweenFixture f;
    int done = 0;
    TweenId first = f.tweens.PunchScale(f.t(), Vec3(1.3f, 1.3f, 0.0f), 1.0f).OnComplete([&] { ++done; });
    for (int tap = 0; tap < 5; ++tap)
    {
        f.runtime.StepFrames(3, 0.01f); // mid-swing
        // Makes sure the scale is off its start, or the check after the next punch would prove
        // nothing.
        ASSERT_NE(f.t()->localScale(), Vec3(1.0f));
        // Were the running punch left mid-swing, the new one would take that displaced scale as
        // its rest, and each tap would add drift.
        f.tweens.PunchScale(f.t(), Vec3(1.3f, 1.3f, 0.0f), 1.0f);
        EXPECT_EQ(f.t()->localScale(), Vec3(1.0f)) << "the running punch was completed, at its start";
    }
    EXPECT_FALSE(f.tweens.IsActive(first));
    // Only the first punch carries a callback, so one call shows it was completed, not dropped,
    // and not completed again by later taps.
    EXPECT_EQ(done, 1);
    f.Run(1.1f);
    EXPECT_EQ(f.t()->localScale(), Vec3(1.0f)) << "repeated punches leave no drift";
}

TEST(TweenRun, CancelStopsByIdOrTargetAndCanComplete)
{
    TweenFixture f;
    int done = 0;
    TweenId a = f.tweens.ScaleTo(f.t(), Vec3(2.0f), 1.0f).OnComplete([&] { ++done; });
    f.Run(0.5f);
    EXPECT_TRUE(f.tweens.Cancel(a));
    // The id no longer names a running tween, so a second cancel reports false.
    EXPECT_FALSE(f.tweens.Cancel(a));
    f.Run(1.0f);
    EXPECT_NEAR(f.t()->localScale().x, 1.5f, 1e-4f); // left where it was
    EXPECT_EQ(done, 0);

    TweenId b = f.tweens.LocalMoveTo(f.t(), Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++done; });
    f.Run(0.2f);
    // With `true` the tween jumps to its end value and calls back, though only 0.2 s of its 1 s
    // has passed.
    EXPECT_TRUE(f.tweens.Cancel(b, true));
    EXPECT_EQ(f.t()->localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(done, 1);

    f.tweens.ScaleTo(f.t(), Vec3(5.0f), 1.0f);
    f.tweens.LocalMoveTo(f.t(), Vec3(0.0f), 1.0f);
    TweenId other = f.tweens.Value(nullptr, 0, 1, 1.0f, [](float) {});
    // Counts the two tweens on this transform; the value tween has a null target and keeps
    // running.
    EXPECT_EQ(f.tweens.CancelTarget(f.t()), 2);
    EXPECT_TRUE(f.tweens.IsActive(other));
}

TEST(TweenRun, UnscaledTweensIgnoreAStoppedClock)
{
    TweenFixture f;
    auto* image = GameObject::Create("Fade")->AddComponent<ui::Image>();
    auto* group = GameObject::Create("Group")->AddComponent<ui::CanvasGroup>();
    Time::SetTimeScale(0.0f);
    f.tweens.FadeTo(image, 0.0f, 0.5f).SetUnscaled();
    f.tweens.FadeTo(group, 0.0f, 0.5f);
    // Longer than both fades, yet only the unscaled one moves. The group's fade stays at its start
    // and must resume from there once the clock runs.
    f.Run(0.6f);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Time::SetTimeScale(1.0f);
    f.Run(0.26f);
    // 13 frames make 0.26 s of a 0.5 s fade, so alpha is about 0.48, within the tolerance.
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
}

TEST(TweenRun, DelaysLoopsAndYoyos)
{
    TweenFixture f;
    auto* image = GameObject::Create("Tint")->AddComponent<ui::Image>();
    // Waits until 0.4 s and ends at 0.6 s; the runs below stop at 0.38, 0.42, 0.5 and 0.7 s to
    // look at each stage.
    f.tweens.ColorTo(image, Color{0, 0, 0, 1}, 0.2f).SetDelay(0.4f);
    std::vector<float> values;
    // Two laps of 0.2 s go up to 1 and back to 0, finishing at 0.4 s.
    TweenId yoyo = f.tweens.Value(nullptr, 0.0f, 1.0f, 0.2f, [&](float v) { values.push_back(v); })
                       .SetLoops(2, LoopType::Yoyo);
    TweenId forever = f.tweens.ScaleTo(f.t(), Vec3(2.0f), 0.1f).SetLoops(-1, LoopType::Restart);
    f.Run(0.38f);
    EXPECT_EQ(image->color(), Color::White()); // still waiting
    f.Run(0.04f);
    EXPECT_FALSE(f.tweens.IsActive(yoyo));
    // A frame covers 0.02 / 0.2 = 0.1 of a lap, so the samples may step over the exact peak by
    // that much.
    EXPECT_NEAR(*std::max_element(values.begin(), values.end()), 1.0f, 0.11f);
    EXPECT_FLOAT_EQ(values.back(), 0.0f); // an even number of yoyo laps ends at the start
    f.Run(0.08f);
    EXPECT_NEAR(image->color().r, 0.5f, 0.11f); // one frame's worth either way
    f.Run(0.2f);
    EXPECT_EQ(image->color(), (Color{0, 0, 0, 1}));
    f.Run(5.0f);
    EXPECT_TRUE(f.tweens.IsActive(forever));
    EXPECT_LT(f.t()->localScale().x, 2.0f);
}

TEST(TweenRun, ADestroyedTargetEndsSilently)
{
    TweenFixture f;
    int done = 0;
    TweenId id = f.tweens.ScaleTo(f.t(), Vec3(2.0f), 1.0f).OnComplete([&] { ++done; });
    f.Run(0.2f);
    Destroy(f.object);
    // No frame has run since Destroy, so IsActive has to notice the dead target by itself.
    // `object` is a plain pointer, so t() must not be used from here on.
    EXPECT_FALSE(f.tweens.IsActive(id));
    f.Run(2.0f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(f.tweens.activeCount(), 0u);
}

TEST(TweenRun, CallbacksMayStartAndCancelTweens)
{
    TweenFixture f;
    int started = 0;
    std::vector<TweenId> spawned;
    // A value tween that starts many more while the tweens are being stepped.
    f.tweens.Value(nullptr, 0, 1, 0.1f,
                   [&](float)
                   {
                       // Adding 50 tweens on every step makes the set of tweens grow while it is
                       // being walked, which would break a stepper that kept a reference into it
                       // across a callback.
                       for (int i = 0; i < 50; ++i)
                           spawned.push_back(f.tweens.Value(nullptr, 0, 1, 0.05f, [&](float) {}));
                   });
    f.tweens.ScaleTo(f.t(), Vec3(2.0f), 0.05f)
        .OnComplete(
            [&]
            {
                ++started;
                // Starts a tween on the same target from inside the completion of the last one;
                // the count reaches 2 only if this second one also runs to its end.
                f.tweens.ScaleTo(f.t(), Vec3(1.0f), 0.05f).OnComplete([&] { ++started; });
            });
    // Long enough for the 0.1 s value tween, the 0.05 s tweens it starts and both scale tweens to
    // finish.
    f.Run(0.3f);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(f.t()->localScale(), Vec3(1.0f));
    ASSERT_FALSE(spawned.empty());
    EXPECT_FALSE(f.tweens.IsActive(spawned.front()));
}

} // namespace tweentest
