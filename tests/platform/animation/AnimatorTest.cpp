#include "platform/animation/Animator.h"
#include "FrameStep.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{

// A two-bone arm: states Idle, Move (a blend of Slow and Fast over "speed") and Air; Idle →
// Move when speed > 0.5 over 0.5 s, Move → Idle when speed < 0.5, any state → Air at once when
// "grounded" is false, Air → Idle when it is true again.
struct Rig
{
    Runtime runtime;
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<Skeleton> skeleton = std::make_shared<Skeleton>();

    Rig()
    {
        skeleton->AddBone("Upper", -1, Vec3(0.0f));
        skeleton->AddBone("Lower", 0, Vec3(0.0f, -1.0f, 0.0f));
        skeleton->AddBone("Hand", 1, Vec3(0.0f, -1.0f, 0.0f));
        auto c = std::make_shared<AnimatorController>("Test", skeleton);
        const int speed = c->AddFloat("speed");
        const int grounded = c->AddBool("grounded", true);
        c->AddInt("gear", 1);
        const int layer = c->AddLayer("Base");
        Motion move = Motion::Blend(speed);
        move.Add(10.0f, Motion::Clip(Turn("Fast", 90.0f)));
        move.Add(0.0f, Motion::Clip(Turn("Slow", 0.0f)));
        const int idle = c->AddState(layer, "Idle", Motion::Clip(Turn("Rest", -30.0f)));
        const int moving = c->AddState(layer, "Move", std::move(move));
        const int air = c->AddState(layer, "Air", Motion::Clip(Turn("Brace", 60.0f)));
        c->SetDefaultState(layer, idle);
        c->AddTransition(layer, idle, moving, 0.5f, {{speed, ConditionMode::Greater, 0.5f}});
        c->AddTransition(layer, moving, idle, 0.5f, {{speed, ConditionMode::Less, 0.5f}});
        c->AddTransition(layer, -1, air, 0.0f, {{grounded, ConditionMode::IfNot, 0.0f}});
        c->AddTransition(layer, air, idle, 0.0f, {{grounded, ConditionMode::If, 0.0f}});

        root = GameObject::Create("Arm");
        skeleton->Instantiate(root->transform());
        animator = root->AddComponent<Animator>();
        animator->SetController(c);
        animator->SetIKChain(AvatarIKGoal::RightHand, "Upper", "Lower", "Hand", Vec3(0.0f, 0.0f, 1.0f));
    }

    // A clip holding the elbow turned about X.
    std::shared_ptr<AnimationClip> Turn(const char* name, float degrees) const
    {
        auto clip = std::make_shared<AnimationClip>(name, 1.0f);
        clip->AddRotationKey(1, 0.0f, Quaternion::Euler(degrees, 0.0f, 0.0f));
        return clip;
    }

    float ElbowDegrees() const
    {
        return Quaternion::EulerAngles(animator->GetBoneTransform("Lower")->localRotation()).x;
    }
    void Frames(int n) { runtime.StepFrames(n, kFrame); }
};

// An IK listener that runs whatever the test gives it.
class IKHook : public Behaviour, public AnimatorIKListener
{
public:
    std::function<void(Animator&)> body;
    void OnAnimatorIK(Animator& animator, int) override
    {
        if (body) body(animator);
    }
};

} // namespace

TEST(Animator, BlendTreeWeightsFollowTheParameter)
{
    Rig rig;
    struct Case
    {
        float speed, fast;
    };
    for (const Case k :
         {Case{0.5001f, 0.05001f}, Case{2.5f, 0.25f}, Case{5.0f, 0.5f}, Case{10.0f, 1.0f}, Case{40.0f, 1.0f}})
    {
        rig.animator->SetFloat("speed", k.speed);
        rig.Frames(40); // past the cross-fade from Idle
        ASSERT_EQ(rig.animator->CurrentStateName(0), "Base.Move") << k.speed;
        EXPECT_NEAR(rig.animator->ClipWeight("Slow"), 1.0f - k.fast, 1e-4f) << k.speed;
        EXPECT_NEAR(rig.animator->ClipWeight("Fast"), k.fast, 1e-4f) << k.speed;
        // Rotations blend as a normalised weighted sum of the clips' quaternions.
        const Quat fast = Quaternion::Euler(90.0f, 0.0f, 0.0f);
        const Quat q =
            Quaternion::Normalize(QuatXYZW(k.fast * fast.x, 0.0f, 0.0f, (1.0f - k.fast) + k.fast * fast.w));
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, rig.ElbowDegrees()), Quaternion::EulerAngles(q).x, 0.05f)
            << k.speed;
    }
}

TEST(Animator, TransitionsCrossFadeOverTheirDurationAndReportTheirState)
{
    Rig rig;
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Base.Idle");
    EXPECT_NEAR(rig.ElbowDegrees(), 330.0f, 0.05f);

    rig.animator->SetFloat("speed", 10.0f);
    rig.Frames(1);
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Idle"));
    rig.Frames(15); // 0.25 s of the 0.5 s fade
    EXPECT_NEAR(rig.animator->ClipWeight("Rest"), 0.5f, 0.04f);
    EXPECT_NEAR(rig.animator->ClipWeight("Fast"), 0.5f, 0.04f);
    rig.Frames(16);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Move"));
    EXPECT_NEAR(rig.animator->ClipWeight("Fast"), 1.0f, 1e-5f);

    // Any state → Air at once, never Air → Air again; back to Idle when grounded.
    rig.animator->SetBool("grounded", false);
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Base.Air");
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    rig.Frames(3);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Base.Air");
    rig.animator->SetBool("grounded", true);
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Base.Idle");
}

TEST(Animator, DampedFloatIsACriticallyDampedStepThatNeverOvershoots)
{
    Rig rig;
    float expected = 0.0f, velocity = 0.0f, peak = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        rig.animator->SetFloat(Animator::StringToHash("speed"), 4.0f, 0.1f, kFrame);
        expected = Mathf::SmoothDamp(expected, 4.0f, velocity, 0.1f, Mathf::Infinity, kFrame);
        ASSERT_FLOAT_EQ(rig.animator->GetFloat("speed"), expected) << i;
        peak = std::max(peak, rig.animator->GetFloat("speed"));
    }
    EXPECT_NEAR(rig.animator->GetFloat("speed"), 4.0f, 1e-3f);
    EXPECT_LE(peak, 4.0f);
    // A huge damping time all but freezes it; none sets it at once.
    rig.animator->SetFloat("speed", 0.0f, 1000000.0f, kFrame);
    EXPECT_GT(rig.animator->GetFloat("speed"), 3.99f);
    rig.animator->SetFloat("speed", 1.0f, 0.0f, kFrame);
    EXPECT_EQ(rig.animator->GetFloat("speed"), 1.0f);
}

TEST(Animator, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing)
{
    Rig rig;
    const uint64_t before = Log::LastNumber();
    for (int i = 0; i < 3; ++i)
    {
        rig.animator->SetFloat("nope", 2.0f);
        rig.animator->SetFloat("grounded", 0.0f); // a bool
    }
    EXPECT_EQ(Log::LinesAfter(before).size(), 2u);
    EXPECT_TRUE(rig.animator->GetBool("grounded"));
    EXPECT_EQ(rig.animator->GetInteger("gear"), 1);
    EXPECT_EQ(rig.animator->GetFloat("nope"), 0.0f);
}

TEST(Animator, RegistryReachesParametersStateAndGoals)
{
    Rig rig;
    ClassRegistry& registry = ClassRegistry::Instance();
    registry.Set(rig.animator, "param.speed", 3.5);
    registry.Set(rig.animator, "param.grounded", false);
    registry.Set(rig.animator, "param.gear", 4);
    EXPECT_EQ(registry.Get(rig.animator, "param.speed"), 3.5);
    EXPECT_EQ(registry.Get(rig.animator, "param.gear"), 4);
    EXPECT_THROW(registry.Set(rig.animator, "param.missing", 1), RegistryError);
    EXPECT_THROW(registry.Set(rig.animator, "param.gear", 1.5), RegistryError);
    EXPECT_THROW(registry.Set(rig.animator, "param.grounded", "yes"), RegistryError);
    EXPECT_EQ(registry.Get(rig.animator, "param.gear"), 4);
    rig.Frames(1);
    EXPECT_EQ(registry.Get(rig.animator, "state"), "Base.Air");
    EXPECT_EQ(registry.Get(rig.animator, "inTransition"), false);
    EXPECT_EQ(registry.Get(rig.animator, "ik.rightHand.weight"), 0.0);
    EXPECT_THROW(registry.Set(rig.animator, "ik.rightHand.weight", 1.0), RegistryError);
    const Json all = registry.Get(rig.animator, "param");
    EXPECT_EQ(all["grounded"], false);
    EXPECT_EQ(all["speed"], 3.5);
}

TEST(Animator, EachIKPassStartsFromTheAnimatedPoseWithNoWeight)
{
    Rig rig;
    auto* hook = rig.root->AddComponent<IKHook>();
    rig.animator->AddIKListener(hook, hook);
    Transform* hand = rig.animator->GetBoneTransform("Hand");
    const Vec3 target(0.0f, -1.2f, 0.9f);

    // A weight without a goal this frame: the goal is the animated hand, so nothing moves.
    hook->body = [](Animator& a) { a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f); };
    rig.Frames(1);
    const Vec3 animated = hand->position();
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - animated), 1e-5f);

    hook->body = [&](Animator& a)
    {
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - target), 1e-4f);
    EXPECT_NEAR(ClassRegistry::Instance().Get(rig.animator, "ik.rightHand.weight").get<double>(), 1.0, 1e-6);

    // Half the weight goes half way from the animated hand; the next frame without the hook's
    // goal is back on the animation.
    hook->body = [&](Animator& a)
    {
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
    };
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - glm::mix(animated, target, 0.5f)), 1e-4f);
    hook->body = nullptr;
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - animated), 1e-5f);

    // A scaled limb (twice the size here) is solved through its transforms' own world queries.
    rig.animator->GetBoneTransform("Upper")->SetLocalScale(Vec3(2.0f));
    const Vec3 far(0.0f, -2.4f, 1.8f);
    hook->body = [&](Animator& a)
    {
        a.SetIKPosition(AvatarIKGoal::RightHand, far);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - far), 1e-3f);
    rig.animator->GetBoneTransform("Upper")->SetLocalScale(Vec3(1.0f));
    rig.Frames(1);

    // A disabled listener is not called; a disabled animator neither animates nor solves.
    hook->body = [&](Animator& a)
    {
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    hook->SetEnabled(false);
    rig.Frames(1);
    EXPECT_LT(glm::length(hand->position() - animated), 1e-5f);
    hook->SetEnabled(true);
    rig.animator->SetEnabled(false);
    rig.animator->GetBoneTransform("Lower")->SetLocalRotation(Quaternion::Euler(10.0f, 0.0f, 0.0f));
    rig.Frames(1);
    EXPECT_NEAR(rig.ElbowDegrees(), 10.0f, 1e-3f);
}

TEST(Animator, ALowerUpdateRatePosesEveryFewFramesWithTheTimeBetween)
{
    Rig rig;
    rig.Frames(1);
    auto* hook = rig.root->AddComponent<IKHook>();
    int ikPasses = 0;
    hook->body = [&](Animator&) { ++ikPasses; };
    rig.animator->AddIKListener(hook, hook);
    rig.animator->SetUpdateInterval(4);
    rig.animator->SetFloat("speed", 10.0f);
    rig.Frames(3);
    // Not stepped yet: still posed as at rest, the fade not begun, no IK.
    EXPECT_NEAR(rig.ElbowDegrees(), 330.0f, 0.05f);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_EQ(ikPasses, 0);
    rig.Frames(1);
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(ikPasses, 1);
    // Four frames a step, each carrying their time: the 0.5 s fade ends after 30 frames as at
    // full rate, so at the step after them.
    rig.Frames(28);
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(ikPasses, 8);
    rig.Frames(4);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_EQ(ikPasses, 9);
    // Back to every frame: the next frame poses.
    rig.animator->SetUpdateInterval(1);
    rig.animator->SetFloat("speed", 0.0f);
    rig.Frames(1);
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(ikPasses, 10);
}
