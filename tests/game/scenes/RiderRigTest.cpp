/*
 * Builds riders and bikes in code, steps them frame by frame and checks where the limbs and
 * ragdoll bodies end up. One test pins the limbs through an IK callback and compares hands and
 * foot with the bike's points. The others hand the skeleton to the ragdoll and read its bodies.
 * Each ragdoll test turns the animator off as well, so that physics alone moves the bones. Bikes
 * hang kinematic in the air without any ground, while the two resting tests drop a rider without a
 * bike onto a flat box.
 */
#include "FrameStep.h"
#include "level/BikeAnimation.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/HumanSkeleton.h"
#include "scenes/RiderModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace
{

// Pins hands and feet on the bike's IK points, as the rider script does while riding.
class PinLimbs : public Behaviour, public AnimatorIKListener
{
public:
    // Must be filled before the first callback, which reads all four points without checking them.
    game::RiderRig rig;
    void OnAnimatorIK(Animator& a, int) override
    {
        const std::pair<AvatarIKGoal, Transform*> goals[] = {{AvatarIKGoal::LeftHand, rig.leftHand},
                                                             {AvatarIKGoal::RightHand, rig.rightHand},
                                                             {AvatarIKGoal::LeftFoot, rig.leftFoot},
                                                             {AvatarIKGoal::RightFoot, rig.rightFoot}};
        for (const auto& [goal, point] : goals)
        {
            a.SetIKPosition(goal, point->position());
            a.SetIKRotation(goal, point->rotation());
            a.SetIKPositionWeight(goal, 1.0f);
            a.SetIKRotationWeight(goal, 1.0f);
        }
    }
};

// What a rider script's set-up and first update do to the ragdoll: on while created, off again
// in the first update.
class SetUpLikeTheRider : public Behaviour
{
public:
    // Set while the holder is still inactive, because Awake uses it at once.
    Ragdoll* ragdoll = nullptr;
    // False leaves the ragdoll on, as the contrasting case.
    bool offInUpdate = true;
    void Awake() override { ragdoll->SetRagdollActive(true); }
    void Update() override
    {
        if (offInUpdate) ragdoll->SetRagdollActive(false);
    }
};

// The box is 1 m thick and centred at y = -0.5, so its top lies at y = 0 and heights in the
// resting tests are heights above the ground.
GameObject* Ground()
{
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(layers::Ground);
    ground->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(40.0f, 1.0f, 40.0f));
    return ground;
}

// The script is removed and the body made kinematic before the bike is activated, so the bike
// hangs where it is put and nothing else drives the rider.
GameObject* ParkedBike(const game::BikeModel& model, const Vec3& at)
{
    GameObject* bike = game::BuildBike(model, nullptr, at);
    // The rig alone: its tests switch the ragdoll and pin the limbs themselves.
    Destroy(bike->GetComponent<game::BikeAnimation>());
    bike->GetComponent<Rigidbody>()->SetIsKinematic(true);
    bike->SetActive(true);
    return bike;
}

// Gathers from a finished bike the same struct that BuildRider returns. The paths must match the
// bike's hierarchy, and a MainBody child must exist.
game::RiderRig RigOf(GameObject* bike)
{
    game::RiderRig rig;
    rig.animator = bike->GetComponentInChildren<Animator>();
    rig.ragdoll = bike->GetComponentInChildren<Ragdoll>();
    Transform* body = bike->transform()->Find("MainBody");
    rig.leftHand = body->Find("Handlebar/GripLeft");
    rig.rightHand = body->Find("Handlebar/GripRight");
    rig.leftFoot = body->Find("PegLeft");
    rig.rightFoot = body->Find("PegRight");
    return rig;
}

// Angle between two rotations. The absolute value is needed because q and -q are the same
// rotation, and the cap at 1 keeps rounding from making acos return NaN. A quarter turn has a dot
// of about 0.707, whose acos is 45 degrees, doubled to 90.
float Degrees(const Quat& a, const Quat& b)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

} // namespace

TEST(RiderRig, HandsAndFeetReachTheirPointsOnEveryCatalogueBike)
{
    Runtime runtime;
    const auto& models = game::BikeModels();
    for (size_t i = 0; i < models.size(); ++i)
    {
        GameObject* bike = ParkedBike(models[i], Vec3(3.0f * static_cast<float>(i), 5.0f, 0.0f));
        auto* pin = bike->AddComponent<PinLimbs>();
        pin->rig = RigOf(bike);
        ASSERT_NE(pin->rig.animator, nullptr) << models[i].name;
        ASSERT_NE(pin->rig.leftHand, nullptr) << models[i].name;
        pin->rig.animator->AddIKListener(pin, pin);

        struct Pose
        {
            float speed, right;
            bool grounded;
        };
        // One animator goes through these in turn, so each pose is entered from the one before it.
        for (const Pose p : {Pose{10.0f, 0.0f, true}, Pose{0.0f, 0.0f, true}, Pose{60.0f, 1.0f, true},
                             Pose{150.0f, -1.0f, true}, Pose{40.0f, 0.0f, false}})
        {
            Animator* a = pin->rig.animator;
            a->SetFloat("speed", p.speed);
            a->SetFloat("right", p.right);
            a->SetBool("grounded", p.grounded);
            // Gives the blend from the previous pose time to finish before anything is measured.
            runtime.StepFrames(40, kFrame);
            const std::string what =
                models[i].name + " at " + std::to_string(p.speed) + ", " + std::to_string(p.right);
            const std::pair<const char*, Transform*> hands[] = {{game::bones::HandL, pin->rig.leftHand},
                                                                {game::bones::HandR, pin->rig.rightHand}};
            for (const auto& [bone, grip] : hands)
            {
                Transform* hand = a->GetBoneTransform(bone);
                // Two parents up from the hand is the upper arm, whose origin is the shoulder
                // joint; the arm's full length is measured from there.
                Transform* shoulder = hand->parent()->parent();
                const float reach = game::HumanProportions::kUpperArm + game::HumanProportions::kLowerArm;
                // The 0.1 % margin leaves out an almost straight arm, where rounding could decide
                // whether the grip is met.
                const bool reachable = glm::length(grip->position() - shoulder->position()) < reach * 0.999f;
                // Seated upright every grip is within reach; leaning, braced or stopped it may not be.
                if (p.speed == 10.0f)
                {
                    // Without this check the skip below could pass a bike whose grips are out of
                    // reach in every pose.
                    EXPECT_TRUE(reachable) << what << " " << bone;
                }
                if (!reachable) continue;
                EXPECT_LT(glm::length(hand->position() - grip->position()), 0.01f) << what << " " << bone;
                EXPECT_LT(Degrees(hand->rotation(), grip->rotation()), 1.0f) << what << " " << bone;
            }
            // The foot has no reach test: it must meet its peg in all five poses.
            Transform* foot = a->GetBoneTransform(game::bones::FootR);
            EXPECT_LT(glm::length(foot->position() - pin->rig.rightFoot->position()), 0.01f) << what;
        }
        bike->SetActive(false);
    }
}

TEST(RiderRig, RagdollDroppedFromTwoMetresComesToRestOnTheGround)
{
    Runtime runtime;
    Ground();
    GameObject* rider = GameObject::Create("Rider");
    rider->transform()->SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    game::RiderRig rig = game::BuildRider(rider->transform(), Color(0.9f, 0.2f, 0.1f, 1.0f));
    rig.animator->SetEnabled(false);
    rig.ragdoll->SetRagdollActive(true);
    runtime.StepFrames(1, kFrame);
    ASSERT_EQ(rig.ragdoll->bodies().size(), 11u);
    for (const Ref<Rigidbody>& body : rig.ragdoll->bodies())
        ASSERT_FALSE(body->isKinematic());

    runtime.StepFrames(420, kFrame);
    // Matched by index with the later reading, so the order of the bodies must not change in
    // between.
    std::vector<Vec3> before;
    for (const Ref<Rigidbody>& body : rig.ragdoll->bodies())
        before.push_back(body->worldCenterOfMass());
    runtime.StepFrames(60, kFrame);
    for (size_t i = 0; i < before.size(); ++i)
    {
        const Rigidbody* body = rig.ragdoll->bodies()[i].Get();
        const std::string name = body->gameObject()->name();
        // At rest: settled for a second, not sinking, lying low.
        EXPECT_LT(glm::length(body->worldCenterOfMass() - before[i]), 0.025f) << name;
        EXPECT_LT(glm::length(body->velocity()), 0.2f) << name;
        EXPECT_GT(body->worldCenterOfMass().y, 0.03f) << name;
        EXPECT_LT(body->worldCenterOfMass().y, 0.6f) << name;
    }
}

TEST(RiderRig, ALyingRagdollStopsCreeping)
{
    // Dropped as a thrown rider lands: once it has lain still for a while it stays put, rather
    // than trembling its way over the ground millimetres a second.
    Runtime runtime;
    Ground();
    GameObject* rider = GameObject::Create("Rider");
    rider->transform()->SetPosition(Vec3(0.0f, 1.5f, 0.0f));
    rider->transform()->SetRotation(Quaternion::Euler(70.0f, 20.0f, 10.0f));
    game::RiderRig rig = game::BuildRider(rider->transform(), Color(0.2f, 0.3f, 0.9f, 1.0f));
    rig.animator->SetEnabled(false);
    rig.ragdoll->SetRagdollActive(true);
    runtime.StepFrames(360, kFrame);
    std::vector<Vec3> before;
    for (const Ref<Rigidbody>& body : rig.ragdoll->bodies())
        before.push_back(body->worldCenterOfMass());
    runtime.StepFrames(120, kFrame);
    for (size_t i = 0; i < before.size(); ++i)
    {
        const Rigidbody* body = rig.ragdoll->bodies()[i].Get();
        EXPECT_LT(glm::length(body->worldCenterOfMass() - before[i]), 0.001f) << body->gameObject()->name();
        // Exactly zero, which a body still simulated with a tiny velocity would fail. The drift
        // allowed above is also 50 times less per frame than in the two-metre drop: 0.001 m over
        // 120 frames against 0.025 m over 60.
        EXPECT_EQ(glm::length(body->velocity()), 0.0f) << body->gameObject()->name() << " asleep";
    }
}

TEST(RiderRig, AThrownRiderKeepsTheBikesVelocity)
{
    Runtime runtime;
    GameObject* bike = ParkedBike(game::BikeModels()[1], Vec3(0.0f, 5.0f, 0.0f));
    auto* body = bike->GetComponent<Rigidbody>();
    body->SetIsKinematic(false);
    // Gravity or angular drag would change the bike's motion during the step, and the bike is the
    // reference the bones are compared with.
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    body->SetVelocity(Vec3(0.0f, 0.0f, 20.0f));
    body->SetAngularVelocity(Vec3(0.0f, 0.0f, 1.5f));
    game::RiderRig rig = RigOf(bike);
    rig.animator->SetEnabled(false);
    rig.ragdoll->SetRagdollActive(true, body);
    runtime.StepFrames(1, kFrame);
    for (const Ref<Rigidbody>& bone : rig.ragdoll->bodies())
    {
        const Vec3 expected = body->GetPointVelocity(bone->worldCenterOfMass());
        // Guards the comparison below, which a stopped bike with stopped bones would also pass.
        EXPECT_GT(expected.z, 19.0f);
        EXPECT_LT(glm::length(bone->velocity() - expected), 0.05f) << bone->gameObject()->name();
        EXPECT_LT(glm::length(bone->angularVelocity() - body->angularVelocity()), 0.01f);
    }
}

TEST(RiderRig, RagdollOnInSetUpAndOffInTheFirstUpdateNeverFalls)
{
    // The physics steps of the first frame run before its updates: the bones must not move.
    for (bool offInUpdate : {true, false})
    {
        Runtime runtime;
        GameObject* bike = ParkedBike(game::BikeModels()[0], Vec3(0.0f, 5.0f, 0.0f));
        game::RiderRig rig = RigOf(bike);
        rig.animator->SetEnabled(false); // bones hold the bind pose, so any move is a fall
        Transform* hips = rig.animator->GetBoneTransform(game::bones::Hips);
        const Vec3 seated = hips->position();
        GameObject* holder = GameObject::Create("SetUp", bike->transform());
        // Inactive first, so that Awake does not run before the script has its ragdoll.
        holder->SetActive(false);
        auto* script = holder->AddComponent<SetUpLikeTheRider>();
        script->ragdoll = rig.ragdoll;
        script->offInUpdate = offInUpdate;
        holder->SetActive(true); // wakes: the ragdoll is asked on
        runtime.StepFrames(1, kFrame);
        EXPECT_LT(glm::length(hips->position() - seated), 1e-6f) << offInUpdate;
        bool anyDynamic = false;
        for (const Ref<Rigidbody>& bone : rig.ragdoll->bodies())
            anyDynamic = anyDynamic || !bone->isKinematic();
        // Shows that the switch does take effect by the end of the frame when it is left on;
        // otherwise a ragdoll that never started would pass the stillness check.
        EXPECT_EQ(anyDynamic, !offInUpdate) << offInUpdate;
    }
}

TEST(RiderRig, TheRagdollFallsThroughItsOwnBike)
{
    Runtime runtime;
    GameObject* bike = ParkedBike(game::BikeModels()[2], Vec3(0.0f, 5.0f, 0.0f));
    game::RiderRig rig = RigOf(bike);
    Transform* hips = rig.animator->GetBoneTransform(game::bones::Hips);
    // Lets the animator seat the rider before the starting height is read.
    runtime.StepFrames(1, kFrame);
    const float seated = hips->position().y;
    rig.animator->SetEnabled(false);
    rig.ragdoll->SetRagdollActive(true);
    // The legs start inside the bike's body box: any contact would throw them upward.
    float fastestUp = 0.0f;
    // The peak is taken after every frame, since a kick could die away before the last one. If 60
    // frames make a second, 18 are 0.3 s, in which free fall covers about 0.44 m, well over the
    // 0.2 m asked for below.
    for (int i = 0; i < 18; ++i)
    {
        runtime.StepFrames(1, kFrame);
        for (const Ref<Rigidbody>& bone : rig.ragdoll->bodies())
            fastestUp = std::max(fastestUp, bone->velocity().y);
    }
    EXPECT_LT(fastestUp, 0.5f);
    // A rider held up by the kinematic bike would pass the upward speed check but fail here.
    EXPECT_LT(hips->position().y, seated - 0.2f);
}
