#include "FrameStep.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{

// A kinematic post at the origin with a 1 m bar hanging from it, its top at the post.
struct Pendulum
{
    Runtime runtime;
    Rigidbody* post = nullptr;
    Rigidbody* bar = nullptr;

    Pendulum()
    {
        GameObject* p = GameObject::Create("Post");
        post = p->AddComponent<Rigidbody>();
        post->SetIsKinematic(true);
        GameObject* b = GameObject::Create("Bar");
        b->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        bar = b->AddComponent<Rigidbody>();
        bar->SetAngularDrag(0.0f);
        b->AddComponent<BoxCollider>()->SetSize(Vec3(0.1f, 1.0f, 0.1f));
    }

    // The bar hung from the post by a hinge at its top, stepped until the joint holds (the first
    // frame holds no physics step).
    HingeJoint* Hang()
    {
        auto* hinge = bar->gameObject()->AddComponent<HingeJoint>();
        hinge->SetAnchor(Vec3(0.0f, 0.5f, 0.0f));
        hinge->SetConnectedBody(post);
        runtime.StepFrames(2, kFrame);
        return hinge;
    }
};

} // namespace

TEST(Joint, HingeHoldsItsRangeInTheRightSense)
{
    struct Case
    {
        float spin; // rad/s about +X
        float lower, upper;
    };
    for (const Case k : {Case{6.0f, 0.0f, 45.0f}, Case{-6.0f, 0.0f, 45.0f}, Case{-6.0f, -30.0f, 10.0f}})
    {
        Pendulum p;
        auto* hinge = p.bar->gameObject()->AddComponent<HingeJoint>();
        hinge->SetAnchor(Vec3(0.0f, 0.5f, 0.0f));
        hinge->SetAxis(Vec3(1.0f, 0.0f, 0.0f));
        hinge->SetLimits(k.lower, k.upper);
        hinge->SetConnectedBody(p.post);
        p.runtime.StepFrames(2, kFrame); // the first frame holds no physics step
        ASSERT_NE(hinge->physicsJoint(), nullptr);
        // Spun about the pivot: the centre, 0.5 m below it, moves with the turn.
        p.bar->SetAngularVelocity(Vec3(k.spin, 0.0f, 0.0f));
        p.bar->SetVelocity(glm::cross(Vec3(k.spin, 0.0f, 0.0f), Vec3(0.0f, -0.5f, 0.0f)));
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 120; ++i)
        {
            p.runtime.StepFrames(1, kFrame);
            lowest = std::min(lowest, hinge->angle());
            highest = std::max(highest, hinge->angle());
            // The top of the bar stays on the post (about 1 cm while turning, a few at the hard stop).
            ASSERT_LT(glm::length(p.bar->transform()->TransformPoint(Vec3(0.0f, 0.5f, 0.0f))), 0.07f) << i;
        }
        // A limit stops the turn within one step of meeting it.
        const float oneStep = std::abs(k.spin) * 0.02f * Mathf::Rad2Deg + 1.0f;
        EXPECT_GE(lowest, k.lower - oneStep) << k.spin;
        EXPECT_LE(highest, k.upper + oneStep) << k.spin;
        // It turned as far as the limit on the side it was spun toward.
        if (k.spin > 0.0f)
        {
            EXPECT_GT(highest, k.upper - 5.0f) << k.spin;
        }
        else
        {
            EXPECT_LT(lowest, k.lower + 5.0f) << k.spin;
        }
    }
}

TEST(Joint, ConeKeepsItsSwingAndTwist)
{
    Pendulum p;
    auto* cone = p.bar->gameObject()->AddComponent<ConeTwistJoint>();
    cone->SetAnchor(Vec3(0.0f, 0.5f, 0.0f));
    cone->SetAxis(Vec3(0.0f, 1.0f, 0.0f));
    cone->SetSecondaryAxis(Vec3(0.0f, 0.0f, 1.0f));
    cone->SetLimits(30.0f, 30.0f, 20.0f);
    cone->SetConnectedBody(p.post);
    p.runtime.StepFrames(2, kFrame);
    p.bar->SetAngularVelocity(Vec3(8.0f, 6.0f, 5.0f));
    float widest = 0.0f, mostTwist = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        p.runtime.StepFrames(1, kFrame);
        float swing = 0.0f, twist = 0.0f;
        cone->physicsJoint()->ConeAngles(swing, twist);
        widest = std::max(widest, swing * Mathf::Rad2Deg);
        mostTwist = std::max(mostTwist, twist * Mathf::Rad2Deg);
    }
    EXPECT_LE(widest, 33.0f);
    EXPECT_GT(widest, 20.0f);
    EXPECT_LE(mostTwist, 23.0f);
}

TEST(Joint, FollowsItsBodiesWhenOneGoesAndComesBack)
{
    Pendulum p;
    HingeJoint* hinge = p.Hang();
    ASSERT_NE(hinge->physicsJoint(), nullptr);
    p.post->gameObject()->SetActive(false); // its body leaves the world, taking the joint along
    EXPECT_EQ(hinge->physicsJoint(), nullptr);
    p.runtime.StepFrames(5, kFrame);
    EXPECT_LT(p.bar->transform()->position().y, -0.5f); // falling freely
    p.bar->SetIsKinematic(true);
    p.bar->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    p.post->gameObject()->SetActive(true);
    p.runtime.StepFrames(2, kFrame);
    EXPECT_NE(hinge->physicsJoint(), nullptr);
    Destroy(p.post->gameObject());
    p.runtime.StepFrames(2, kFrame);
    EXPECT_EQ(hinge->physicsJoint(), nullptr);
}

// A body held by a joint cannot leave the world alone: it says so and keeps being simulated,
// the joint still holding it, rather than leaving the joint pulling at nothing.
TEST(Joint, ABodyHeldByAJointRefusesToLeaveTheWorldAndSaysSo)
{
    Pendulum p;
    HingeJoint* hinge = p.Hang();
    const uint64_t before = Log::LastNumber();
    p.bar->SetSimulated(false);
    EXPECT_TRUE(Log::Contains("is held by joints; it stays simulated", before));
    EXPECT_TRUE(p.bar->simulated());
    // Still stepped (a pushed bar swings) and still held (about its pivot).
    p.bar->SetVelocity(Vec3(0.0f, 0.0f, 1.0f));
    p.runtime.StepFrames(10, kFrame);
    EXPECT_NE(hinge->physicsJoint(), nullptr);
    const Vec3 centre = p.bar->transform()->position();
    EXPECT_GT(centre.z, 0.05f);
    EXPECT_NEAR(glm::length(centre), 0.5f, 0.02f);
}
