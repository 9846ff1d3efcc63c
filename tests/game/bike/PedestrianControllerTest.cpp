/*
 * Checks how a pedestrian turns steering, brake and throttle into speed, direction, animation
 * states and damping, and how it behaves on the street when hit. WalkerRig supplies a complete
 * walker in a street grid. Most tests push inputs straight into the agent with Feed, which leaves
 * the traffic simulation standing, while the shove test lets the simulation drive the walker
 * through grid.Run. Inputs travel from the agent to the controller and on to the animator, and the
 * tests read results at each of these points.
 */
#include "bike/PedestrianController.h"
#include "bike/Locomotion.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficRig.h"
#include "scenes/PedestrianAnimations.h"
#include "scenes/PedestrianModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using game::PedestrianController;
using traffictest::GridRig;
using traffictest::kDt;

namespace
{

// A full passer-by (rig, clips, controller) on a street grid, stepped by the rig's simulation.
struct WalkerRig
{
    WalkerRig()
    {
        // With no chance of crossing, the walker keeps to its sidewalk, so any distance off it in
        // the shove test comes from the shove.
        grid.simulation.tuning.crossChance = 0.0f;
        // A fixed seed builds the same walker in every run.
        eng::Random looks(3);
        eng::GameObject* o = game::BuildPedestrian(0, nullptr, looks);
        agent = o->GetComponent<eng::TrafficAgent>();
        controller = o->GetComponent<PedestrianController>();
        animator = o->GetComponent<eng::Animator>();
        grid.walkers.emplace_back(agent);
        grid.simulation.PlacePedestrian(*agent, 1, 10.0f);
        grid.runtime.Step(kDt); // Start: the controller registers with the agent
    }

    // Frames with the simulation standing still and the controller fed `steering`, `throttle`.
    void Feed(float steering, float brake, float throttle, float seconds)
    {
        // Adding 0.5 rounds to the nearest frame count, so Feed(..., kDt) runs exactly one frame:
        // int(1 + 0.5) = 1.
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i)
        {
            // The inputs go in before each step so that the frame already works with them.
            agent->SendAIUpdate(steering, brake, throttle, false);
            grid.runtime.Step(kDt);
        }
    }

    std::string State() const { return std::string(animator->CurrentStateName(0)); }

    // The grid's runtime holds the objects that the pointers below refer to, so they are valid for
    // as long as the rig lives.
    GridRig grid;
    eng::TrafficAgent* agent = nullptr;
    PedestrianController* controller = nullptr;
    eng::Animator* animator = nullptr;
};


} // namespace

TEST(PedestrianController, SpeedIsThrottleLessBrakeClampedAndDirectionIsTheSteering)
{
    WalkerRig rig;
    struct Case
    {
        float steering, brake, throttle, speed;
    };
    // The first row gives 0.3 − 0.5 = −0.2, which clamps to 0; the second gives 0.8 − 0.2 = 0.6;
    // the throttle of 3 clamps to 1. No frame runs in between, so the controller has to take the
    // inputs during the SendAIUpdate call itself.
    for (const Case& c :
         {Case{0.2f, 0.5f, 0.3f, 0.0f}, Case{-0.4f, 0.2f, 0.8f, 0.6f}, Case{1.0f, 0.0f, 1.0f, 1.0f},
          Case{0.0f, 0.0f, 3.0f, 1.0f}, Case{0.0f, 1.0f, 0.0f, 0.0f}})
    {
        rig.agent->SendAIUpdate(c.steering, c.brake, c.throttle, false);
        EXPECT_FLOAT_EQ(rig.controller->speed, c.speed) << c.throttle << " − " << c.brake;
        EXPECT_FLOAT_EQ(rig.controller->direction, c.steering);
    }
}

TEST(PedestrianController, ReportsTheSpeedAlongItsOwnForwardAxisForEveryHeading)
{
    WalkerRig rig;
    eng::Rigidbody* body = rig.controller->body.Get();
    ASSERT_NE(body, nullptr);
    // At 135 degrees the 1.3 m/s splits into about 0.92 along each of two world axes, so reading a
    // single world axis fails there too.
    for (float heading : {0.0f, 90.0f, 135.0f, 180.0f, 270.0f})
    {
        eng::Quat facing = eng::Quaternion::Euler(0.0f, heading, 0.0f);
        body->SetRotation(facing);
        body->SetVelocity(facing * eng::Vec3(0.0f, 0.0f, 1.3f));
        // Walking east at 1.3 m/s has no world-z velocity; walking south has −1.3 of it.
        EXPECT_NEAR(rig.agent->QuerySpeed(), 1.3f, 1e-3f) << heading;
    }
}

TEST(PedestrianController, KeepsTheRotationFrozenWithoutLosingTheHeightFreeze)
{
    WalkerRig rig;
    eng::Rigidbody* body = rig.controller->body.Get();
    // This replaces the constraints with the height freeze alone. One frame later the controller
    // must have added the rotation freeze to it, not written over it.
    body->SetConstraints(eng::kFreezePositionY);
    rig.Feed(0.0f, 0.0f, 0.0f, kDt);
    EXPECT_EQ(body->constraints(), uint32_t(eng::kFreezeRotation | eng::kFreezePositionY));
}

TEST(PedestrianController, TheWalkingAnimationReachesEachStateForItsInputs)
{
    // Each row starts from standing still; the inputs are held until the state is reached.
    struct Case
    {
        float steering, brake, throttle;
        const char* state;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f, 0.0f, "Locomotion.Idle"}, Case{0.0f, 0.0f, 0.7f, "Locomotion.WalkRun"},
          Case{1.0f, 1.0f, 0.0f, "Locomotion.TurnOnSpot"}, Case{-1.0f, 1.0f, 0.0f, "Locomotion.TurnOnSpot"},
          Case{-1.0f, 0.0f, 0.7f, "Locomotion.PlantNTurnLeft"},
          Case{1.0f, 0.0f, 0.7f, "Locomotion.PlantNTurnRight"}})
    {
        WalkerRig rig;
        // Half a second of full brake lets the new walker settle into standing before the row's
        // inputs begin.
        rig.Feed(0.0f, 1.0f, 0.0f, 0.5f);
        bool reached = false;
        for (int i = 0; i < 100 && !reached; ++i)
        {
            rig.Feed(c.steering, c.brake, c.throttle, kDt);
            // A state counts once its cross-fade is over, and the loop stops at the first such
            // frame, with 100 frames as the limit.
            reached = rig.State() == c.state && !rig.animator->IsInTransition(0);
        }
        EXPECT_TRUE(reached) << c.state << " for steering " << c.steering << ", throttle " << c.throttle
                             << "; in " << rig.State();
    }
}

TEST(PedestrianController, DampingFollowsTheState)
{
    // One walker goes through all the rows, so their order matters: the planted turn starts from
    // walking, and the second idle row brings the walker to rest before the turn on the spot.
    WalkerRig rig;
    game::Locomotion& loco = *rig.controller->locomotion;
    struct Case
    {
        float steering, throttle;
        const char* state;
        float speed, angular, direction; // damping expected there (s)
    };
    // A damping time of a million seconds means the value practically does not move within a
    // frame.
    const float held = 1000000.0f;
    for (const Case& c : {Case{0.0f, 0.0f, "Locomotion.Idle", 0.0f, 0.0f, 0.0f},
                          Case{0.0f, 0.7f, "Locomotion.WalkRun", 0.1f, 0.25f, 0.0f},
                          Case{1.0f, 0.7f, "Locomotion.PlantNTurnRight", 0.1f, 0.0f, held},
                          Case{0.0f, 0.0f, "Locomotion.Idle", 0.0f, 0.0f, 0.0f},
                          Case{-1.0f, 0.0f, "Locomotion.TurnOnSpot", 0.1f, 0.0f, held}})
    {
        for (int i = 0; i < 150 && (rig.State() != c.state || rig.animator->IsInTransition(0)); ++i)
        {
            // The brake is the throttle's opposite here: rows without throttle stand on full
            // brake, the others have none.
            rig.Feed(c.steering, c.throttle > 0.0f ? 0.0f : 1.0f, c.throttle, kDt);
            if (rig.animator->IsInTransition(0))
            {
                // While a cross-fade runs the turn is smoothed and the direction held, whatever the states.
                EXPECT_FLOAT_EQ(loco.CurrentDamping().angularSpeed, 0.25f);
                EXPECT_FLOAT_EQ(loco.CurrentDamping().direction, held);
            }
        }
        // The damping below belongs to this state, so the test stops if the walker never got
        // there.
        ASSERT_EQ(rig.State(), c.state);
        const game::Locomotion::Damping d = loco.CurrentDamping();
        EXPECT_FLOAT_EQ(d.speed, c.speed) << c.state;
        EXPECT_FLOAT_EQ(d.angularSpeed, c.angular) << c.state;
        EXPECT_FLOAT_EQ(d.direction, c.direction) << c.state;
    }
    // Held: a turn on the spot keeps the direction it started with however the steering changes.
    float started = rig.animator->GetFloat("Direction");
    // The steering jumps from −1 to 0.3 for one frame, which would show in Direction if it were
    // damped normally.
    rig.Feed(0.3f, 1.0f, 0.0f, kDt);
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Direction"), started);
}

TEST(PedestrianController, ShovedByTheBikeItStepsBackOntoItsSidewalkAndWalksOn)
{
    WalkerRig rig;
    GridRig& grid = rig.grid;
    grid.Run(2.0f);
    EXPECT_EQ(rig.State(), "Locomotion.WalkRun");
    eng::Vec3 at = rig.agent->transform()->position();
    // A heavy box riding at the walker from the side.
    auto* bike = eng::GameObject::Create("Bike");
    bike->SetLayer(eng::layers::Bike);
    eng::Vec3 side = rig.agent->transform()->rotation() * eng::Vec3(1.0f, 0.0f, 0.0f);
    // The box starts 5 m to one side and reaches 2 m from its centre, which leaves a gap of about
    // 3 m. At 8 m/s it closes that in under 0.4 s, well within the second that is watched.
    bike->transform()->SetPosition(at - side * 5.0f + eng::Vec3(0.0f, 0.9f, 0.0f));
    bike->AddComponent<eng::BoxCollider>()->SetSize(
        eng::Vec3(4.0f, 1.2f, 4.0f)); // wide enough to meet it walking
    auto* body = bike->AddComponent<eng::Rigidbody>();
    // The large mass keeps the walker from noticeably slowing the box, and without gravity and
    // with its height frozen the box rides level.
    body->SetMass(10000.0f);
    body->SetUseGravity(false);
    body->SetConstraints(eng::kFreezeRotation | eng::kFreezePositionY);
    grid.Run(kDt);
    body->SetVelocity(side * 8.0f);
    float worst = 0.0f;
    bool steppedBack = false;
    // Stepping back is a passing state, so it is latched while the run goes on, as is the greatest
    // distance off the sidewalk; the final state alone would show neither.
    grid.Run(1.0f,
             [&]
             {
                 worst = std::max(worst, grid.OffSidewalk(*rig.agent));
                 steppedBack |= rig.agent->track().state == eng::AgentState::SteppingBack;
             });
    body->SetVelocity(eng::Vec3(0.0f));
    // Lifted 50 m, the box no longer blocks the way back, and the frozen height keeps it up there.
    body->SetPosition(at + eng::Vec3(0.0f, 50.0f, 0.0f));
    grid.Run(5.0f);
    EXPECT_GT(worst, 1.0f) << "the bike shoved the walker";
    EXPECT_TRUE(steppedBack);
    EXPECT_EQ(rig.agent->track().state, eng::AgentState::Walking);
    EXPECT_LT(grid.OffSidewalk(*rig.agent), 0.6f);
    EXPECT_EQ(rig.State(), "Locomotion.WalkRun");
}

TEST(PedestrianController, PosesWalkersUnseenOrFarOffAtALowerRate)
{
    WalkerRig rig;
    struct Case
    {
        bool inView;
        float distance;
        bool lower;
        int interval;
    };
    // The last two rows differ just in the switch: unseen at 10 m gives an interval of 8 with it
    // on and 1 with it off. All rows share one walker, so the interval also has to come back down
    // from 8.
    for (const Case& c : {Case{true, 10.0f, true, 1}, Case{true, 60.0f, true, 2}, Case{true, 150.0f, true, 4},
                          Case{false, 10.0f, true, 8}, Case{false, 10.0f, false, 1}})
    {
        rig.controller->lowerPoseRateWhenUnseen = c.lower;
        rig.agent->track().inView = c.inView;
        rig.agent->track().playerDistance = c.distance;
        // One frame lets the controller choose the interval from the track values just written.
        rig.Feed(0.0f, 0.0f, 0.5f, kDt);
        EXPECT_EQ(rig.animator->updateInterval(), c.interval) << c.inView << " " << c.distance;
    }
}
