/*
 * Checks a component that pulses its object's scale between 1 and 0.98 with tweens, on a runtime
 * stepped in frames of 0.01 seconds. The fixture sets the scale to 3 before adding the component,
 * so a reading of 1 shows that enabling it reset the scale. The tests cover timing, disabling part
 * way and destroying the object.
 */
#include "frontend/BubbleFast.h"
#include "platform/engine/EngineTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

namespace
{

using namespace eng;

struct Pulse : enginetest::RuntimeFixture
{
    Pulse()
    {
        object = GameObject::Create("Pulse");
        object->transform()->SetLocalScale(Vec3(3.0f));
        pulse = object->AddComponent<game::BubbleFast>();
    }
    void Frames(int n) { runtime.StepFrames(n, 0.01f); }
    float x() const { return object->transform()->localScale().x; }
    GameObject* object = nullptr;
    game::BubbleFast* pulse = nullptr;
};

TEST(BubbleFast, PulsesFromScaleOneByTwoPercentEveryFifthOfASecondInRealTime)
{
    Pulse p;
    EXPECT_EQ(p.x(), 1.0f) << "enabling starts from scale 1";
    // Game time almost stands still, yet 10 frames of 0.01 make 0.1 real seconds, half of the 0.2
    // second step. The scale is static state, so it is put back at the end.
    Time::SetTimeScale(0.001f);
    p.Frames(10);
    EXPECT_NEAR(p.x(), 0.99f, 1e-3f) << "half way down, eased";
    p.Frames(10);
    EXPECT_NEAR(p.x(), 0.98f, 1e-5f);
    p.Frames(20);
    EXPECT_NEAR(p.x(), 1.0f, 1e-5f) << "back up by 1/0.98";
    p.Frames(400);
    EXPECT_NEAR(p.x(), 1.0f, 1e-4f) << "ten cycles later, no drift";
    Time::SetTimeScale(1.0f);
}

TEST(BubbleFast, DisablingCancelsBothStepsWhereTheyAreAndReEnablingStartsAgain)
{
    Pulse p;
    p.Frames(7);
    EXPECT_NE(p.pulse->id1, 0);
    // Copied before disabling, which resets id1 to 0.
    const TweenId running = static_cast<TweenId>(p.pulse->id1);
    p.pulse->SetEnabled(false);
    const float held = p.x();
    EXPECT_LT(held, 1.0f);
    EXPECT_GT(held, 0.98f) << "not jumped to an end";
    EXPECT_FALSE(Tween::Get().IsActive(running));
    EXPECT_EQ(p.pulse->id1, 0);
    EXPECT_EQ(p.pulse->id2, 0);
    p.Frames(50);
    EXPECT_EQ(p.x(), held);
    p.pulse->SetEnabled(true);
    EXPECT_EQ(p.x(), 1.0f);
    p.Frames(20);
    EXPECT_NEAR(p.x(), 0.98f, 1e-5f);
}

TEST(BubbleFast, ADestroyedObjectEndsItsPulseSilently)
{
    Pulse p;
    p.Frames(5);
    const size_t before = Tween::Get().activeCount();
    EXPECT_EQ(before, 1u);
    Destroy(p.object);
    p.Frames(30);
    EXPECT_EQ(Tween::Get().activeCount(), 0u);
}

} // namespace
