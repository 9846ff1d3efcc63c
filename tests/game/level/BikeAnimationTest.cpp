// The rider script on a catalogue bike: the crash probe (speed threshold, what never counts,
// where it points in the air), what a crash does with and without the level HUD, the rider put
// back after the rest time, the airborne hold-off, the IK pins by speed and direction, and a
// real ride into a wall at several speeds.

#include "level/BikeAnimation.h"
#include "game/bike/BikeTestSupport.h"
#include "level/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace eng;
using biketest::BikeRig;

namespace
{

// A bike held still with its controller off, so each test sets the fields the rider script
// reads (speed, grounded, gear) exactly.
struct HeldBike : BikeRig
{
    HeldBike()
    {
        body().SetIsKinematic(true);
        bike->SetEnabled(false);
        script = bikeObject->GetComponent<game::BikeAnimation>();
        Steps(1);
    }

    // A box whose near face is `near` m ahead of the probe point, on `layer`, tagged `tag`.
    GameObject* Block(float near, int layer, const char* tag = "Untagged", float top = 3.0f,
                      Transform* parent = nullptr)
    {
        GameObject* block = GameObject::Create("Block", parent);
        block->SetLayer(layer);
        block->SetTag(tag);
        const Vec3 probe = script->eventPoint->position();
        block->transform()->SetPosition(Vec3(probe.x, 0.5f * top, probe.z + near + 0.25f));
        block->AddComponent<BoxCollider>()->SetSize(Vec3(3.0f, top, 0.5f));
        return block;
    }

    game::BikeAnimation* script = nullptr;
};

// A level HUD that only publishes itself and its controls: its own update stays off, so the
// failure flag stays raised for the test to read.
struct Hud
{
    Hud()
    {
        GameObject* object = GameObject::Create("HUD");
        manager = object->AddComponent<game::UIManager>();
        manager->SetEnabled(false);
        controls = GameObject::Create("Controls");
        manager->controls = controls;
    }
    game::UIManager* manager = nullptr;
    GameObject* controls = nullptr;
};

// Notes, at every physics step, whether any bone of the rider was dynamic; can wake a bike from
// its update.
class WatchBones : public Behaviour
{
public:
    Ragdoll* ragdoll = nullptr;
    GameObject* wakeInUpdate = nullptr; // activated by this script's first update
    int steps = 0;
    bool sawDynamicBone = false;
    void Update() override
    {
        if (wakeInUpdate != nullptr) wakeInUpdate->SetActive(true);
        wakeInUpdate = nullptr;
    }
    void FixedUpdate() override
    {
        ++steps;
        for (const Ref<Rigidbody>& bone : ragdoll->bodies())
            sawDynamicBone = sawDynamicBone || !bone->isKinematic();
    }
};

} // namespace

TEST(BikeAnimation, SetUpNeverLetsTheRiderFallInTheFirstFrame)
{
    // Set-up asks for the ragdoll; the physics steps before the first update, which asks for it
    // off again, must find every bone kinematic: for a bike woken between frames and for one
    // woken by another script's update (which meets that frame's animation pass first).
    for (bool byAnUpdate : {false, true})
    {
        Runtime runtime;
        GameObject* bike = game::BuildBike(game::BikeModels().at(0), nullptr, Vec3(0.0f, 5.0f, 0.0f));
        bike->GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto* watch = GameObject::Create("Watch")->AddComponent<WatchBones>();
        watch->ragdoll = bike->transform()->Find("MainBody/Rider")->gameObject()->GetComponent<Ragdoll>();
        if (byAnUpdate)
            watch->wakeInUpdate = bike;
        else
            bike->SetActive(true);
        runtime.StepFrames(4, biketest::kStep);
        EXPECT_TRUE(bike->activeSelf());
        EXPECT_EQ(watch->steps, 4) << byAnUpdate;
        EXPECT_FALSE(watch->sawDynamicBone) << byAnUpdate;
    }
}

TEST(BikeAnimation, TheCrashProbeCountsOnlyObstaclesHitFasterThan50)
{
    struct Case
    {
        const char* what;
        float speed;
        float near; // m from the probe point to the block
        int layer;
        const char* tag;
        bool ownChild; // the block hangs under the bike itself
        bool crash;
    };
    const Case cases[] = {
        {"a wall at 50 exactly", 50.0f, 0.5f, layers::Obstacle, "Untagged", false, false},
        {"a wall at 50.1", 50.1f, 0.5f, layers::Obstacle, "Untagged", false, true},
        {"a wall at the probe's end", 120.0f, 0.95f, layers::Obstacle, "Untagged", false, true},
        {"a wall beyond the probe", 120.0f, 1.1f, layers::Obstacle, "Untagged", false, false},
        {"an obstacle tagged EndPoint", 200.0f, 0.5f, layers::Obstacle, "EndPoint", false, false},
        {"a water volume", 200.0f, 0.2f, layers::Trigger, "Water", false, false},
        {"a pedestrian", 200.0f, 0.5f, layers::Pedestrian, "Untagged", false, false},
        {"a part of the bike", 200.0f, 0.5f, layers::Obstacle, "Untagged", true, false},
    };
    for (const Case& c : cases)
    {
        HeldBike rig;
        GameObject* block =
            rig.Block(c.near, c.layer, c.tag, 3.0f, c.ownChild ? rig.bikeObject->transform() : nullptr);
        if (c.layer == layers::Trigger) block->GetComponent<BoxCollider>()->SetIsTrigger(true);
        rig.bike->speed = c.speed;
        rig.Steps(1);
        EXPECT_EQ(rig.bike->crash, c.crash) << c.what;
        EXPECT_EQ(rig.script->player->parent() == nullptr, c.crash) << c.what;
    }
}

TEST(BikeAnimation, InTheAirTheProbeDipsBelowTheNose)
{
    // A low block whose top is under the straight probe but across the dipped one.
    for (bool grounded : {true, false})
    {
        HeldBike rig;
        const float probeHeight = rig.script->eventPoint->position().y;
        rig.Block(0.6f, layers::Obstacle, "Untagged", probeHeight - 0.1f);
        rig.bike->grounded = grounded;
        rig.bike->speed = 80.0f;
        rig.Steps(1);
        EXPECT_EQ(rig.bike->crash, !grounded) << "grounded " << grounded;
    }
}

TEST(BikeAnimation, ACrashThrowsTheRiderHidesTheControlsAndFailsTheLevelThreeSecondsLater)
{
    HeldBike rig;
    Hud hud;
    Ragdoll* ragdoll = rig.script->player->gameObject()->GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    rig.Block(0.5f, layers::Obstacle);
    rig.bike->speed = 90.0f;
    rig.Steps(1);
    ASSERT_TRUE(rig.bike->crash);
    EXPECT_EQ(rig.script->player->parent(), nullptr);
    EXPECT_FALSE(rig.script->animator->enabled());
    EXPECT_FALSE(hud.controls->activeSelf());
    EXPECT_TRUE(rig.bike->bikeSounds.lowCrash->isPlaying());
    EXPECT_NEAR(rig.script->timer, 50.0f, 1e-4f);
    for (const Ref<Rigidbody>& bone : ragdoll->bodies())
        EXPECT_FALSE(bone->isKinematic()) << bone->gameObject()->name();

    rig.bike->speed = 0.0f; // the probe stops counting: one failure, 3 s after the crash
    rig.Seconds(2.9f);
    EXPECT_FALSE(hud.manager->gameOver);
    rig.Seconds(0.14f);
    EXPECT_TRUE(hud.manager->gameOver);
}

TEST(BikeAnimation, WithoutAHudTheRiderIsStillThrownAndTheMissingHudIsLoggedOnce)
{
    HeldBike rig;
    const uint64_t before = Log::LastNumber();
    rig.Block(0.5f, layers::Obstacle);
    rig.bike->speed = 90.0f;
    rig.Steps(1);
    EXPECT_TRUE(rig.bike->crash);
    EXPECT_EQ(rig.script->player->parent(), nullptr);
    rig.Seconds(3.5f); // the probe re-arms every frame; each failure finds no HUD
    int lines = 0;
    for (const LogLine& line : Log::LinesAfter(before))
        lines += line.text.find("no level HUD") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST(BikeAnimation, AfterTheRestTimeTheRiderIsSeatedAgainAndTheCrashCleared)
{
    HeldBike rig;
    rig.script->RestTime = 0.5f;
    Transform* player = rig.script->player.Get();
    const Vec3 seat = player->localPosition();
    GameObject* wall = rig.Block(0.5f, layers::Obstacle);
    rig.bike->speed = 90.0f;
    rig.Steps(1);
    ASSERT_TRUE(rig.bike->crash);
    Destroy(wall);
    rig.Seconds(0.4f);
    EXPECT_TRUE(rig.bike->crash);
    EXPECT_EQ(player->parent(), nullptr);
    rig.Seconds(0.2f);
    EXPECT_FALSE(rig.bike->crash);
    EXPECT_EQ(player->parent(), rig.bike->bikeSetting.MainBody.Get());
    EXPECT_LT(glm::length(player->localPosition() - seat), 1e-5f);
    EXPECT_TRUE(rig.script->animator->enabled());
    for (const Ref<Rigidbody>& bone : player->gameObject()->GetComponent<Ragdoll>()->bodies())
        EXPECT_TRUE(bone->isKinematic()) << bone->gameObject()->name();
}

TEST(BikeAnimation, TheAirbornePoseWaitsAboutAFifthOfASecond)
{
    HeldBike rig;
    Animator* animator = rig.script->animator.Get();
    rig.bike->grounded = false;
    rig.Seconds(0.14f);
    EXPECT_TRUE(animator->GetBool("grounded")) << "after 0.14 s";
    rig.Steps(1);
    EXPECT_TRUE(animator->GetBool("grounded")) << "after 0.16 s";
    rig.Seconds(0.04f);
    EXPECT_FALSE(animator->GetBool("grounded")) << "after 0.2 s";
    rig.bike->grounded = true;
    rig.Steps(1);
    EXPECT_TRUE(animator->GetBool("grounded")) << "touching down";
}

TEST(BikeAnimation, HandsAndFeetArePinnedBySpeedAndDirection)
{
    struct Case
    {
        const char* what;
        float speed;
        int gear;
        bool backward;
        bool ik;
        float sentSpeed;
        bool pinned[4]; // left hand, right hand, right foot, left foot
    };
    const Case cases[] = {
        {"reversing at 2", 2.0f, 0, true, true, -2.0f, {true, false, false, false}},
        {"standing still", 0.0f, 1, false, true, 0.0f, {true, true, true, false}},
        {"riding at 40", 40.0f, 2, false, true, 40.0f, {true, true, true, true}},
        {"IK off", 40.0f, 2, false, false, 40.0f, {false, false, false, false}},
    };
    const AvatarIKGoal goals[] = {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::RightFoot,
                                  AvatarIKGoal::LeftFoot};
    for (const Case& c : cases)
    {
        HeldBike rig;
        game::IKPointsClass& p = rig.script->IKPoints;
        Transform* points[] = {p.leftHand.Get(), p.rightHand.Get(), p.rightFoot.Get(), p.leftFoot.Get()};
        // Off where the animation puts the limbs, so a goal left to the animation is told apart.
        for (Transform* point : points)
            point->SetLocalPosition(point->localPosition() + Vec3(0.0f, 0.06f, 0.04f));
        rig.script->ikActive = c.ik;
        rig.bike->speed = c.speed;
        rig.bike->currentGear = c.gear;
        rig.bike->Backward = c.backward;
        rig.Steps(2);
        Animator* animator = rig.script->animator.Get();
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.sentSpeed) << c.what;
        for (int i = 0; i < 4; ++i)
        {
            const float off = glm::length(animator->GetIKPosition(goals[i]) - points[i]->position());
            if (c.pinned[i])
                EXPECT_LT(off, 1e-4f) << c.what << " limb " << i;
            else
                EXPECT_GT(off, 0.02f) << c.what << " limb " << i;
            EXPECT_EQ(animator->GetIKPositionWeight(goals[i]), c.ik ? 1.0f : 0.0f) << c.what << " limb " << i;
        }
    }
}

TEST(BikeAnimation, RiddenIntoAWallAtSpeedTheRiderIsThrown)
{
    for (float units : {60.0f, 110.0f, 160.0f})
    {
        BikeRig rig;
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(layers::Obstacle);
        wall->transform()->SetPosition(Vec3(0.0f, 1.5f, 15.0f));
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(10.0f, 3.0f, 1.0f));
        rig.bike->currentGear = 3; // moving forward: a bike left in reverse would brake
        rig.bike->NeutralGear = false;
        rig.SetSpeed(units);
        rig.Axis("Vertical", 1.0f);
        bool crashed = false;
        float speedAtCrash = 0.0f;
        for (int frame = 0; frame < 150 && !crashed; ++frame)
        {
            rig.Steps(1);
            crashed = rig.bike->crash;
            speedAtCrash = rig.bike->speed;
        }
        EXPECT_TRUE(crashed) << units << " units";
        EXPECT_GT(speedAtCrash, 50.0f) << units << " units";
        EXPECT_EQ(rig.bikeObject->GetComponent<game::BikeAnimation>()->player->parent(), nullptr) << units;
    }
}
