/*
 * Exercises a level's camera script: the gear, speed and rev displays it draws from the followed
 * bike, the view cycle, the line of sight of the chase view, the timed bike reset and the touch
 * controls. The bike's public fields carry data both ways, as the HUD reads them and the touch
 * calls write them. Most cases set a field or inject a key, run a frame so that the script's
 * update sees it, and then read the result.
 */
#include "game/level/LevelTestSupport.h"

#include "bike/BikeControl.h"
#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/geometric.hpp>

namespace
{

using leveltest::Level;

// The followed bike held still (its own steps off) so the HUD shows exactly what a case sets.
struct StillBikeLevel : Level
{
    // The Level base is complete by now, so the camera already has to hold its bike.
    StillBikeLevel() { bike().SetEnabled(false); }
    game::BikeControl& bike() const { return *camera().bikeScript; }
};

TEST(BikeCamera, GearLabelColoursAndSpeedNumber)
{
    struct Case
    {
        bool automatic, neutral;
        int gear;
        float speed;
        const char* text;
        eng::Color color;
    };
    const eng::Color white{1, 1, 1, 1}, green{0, 1, 0, 1}, red{1, 0, 0, 1};
    // With the manual box the neutral flag decides before the gear, so gear 2 in neutral shows N.
    // With the automatic box N comes from first gear at almost no speed (0.5), while gear 0 is a
    // red R in both.
    const Case cases[] = {
        {false, true, 2, 40.0f, "N", white},  {false, false, 0, 40.0f, "R", red},
        {false, false, 3, 40.0f, "3", green}, {true, false, 0, 10.0f, "R", red},
        {true, false, 1, 0.5f, "N", white},   {true, false, 2, 99.9f, "2", green},
    };
    StillBikeLevel level;
    for (const Case& c : cases)
    {
        level.bike().bikeSetting.automaticGear = c.automatic;
        level.bike().NeutralGear = c.neutral;
        level.bike().currentGear = c.gear;
        level.bike().speed = c.speed;
        level.Frame();
        const eng::ui::Text& gear = *level.camera().BikeUI.GearText;
        EXPECT_EQ(gear.text(), c.text) << c.speed << " gear " << c.gear;
        EXPECT_EQ(gear.color().r, c.color.r) << c.text;
        EXPECT_EQ(gear.color().g, c.color.g) << c.text;
        EXPECT_EQ(gear.color().b, c.color.b) << c.text;
    }
    // The last case left the speed at 99.9, which is cut to 99 and not rounded up to 100.
    EXPECT_EQ(level.camera().BikeUI.speedText->text(), "99");
}

TEST(BikeCamera, NeedleRunsClockwiseFromRestToTheRedLine)
{
    // The roll drops by 0.05 degrees per rpm from 175: 2600 rpm takes off 130 and leaves 45, and
    // 5300 takes off 265 and leaves -90. That is the stop, so 9000 stays there instead of running
    // on to -275.
    const std::pair<float, float> cases[] = {
        {0.0f, 175.0f}, {2600.0f, 45.0f}, {5200.0f, -85.0f}, {5300.0f, -90.0f}, {9000.0f, -90.0f}};
    StillBikeLevel level;
    for (auto [rpm, roll] : cases)
    {
        level.bike().motorRPM = rpm;
        level.Frame();
        EXPECT_FLOAT_EQ(level.camera().thisAngle, -roll) << rpm;
        const eng::Vec3 euler = level.camera().BikeUI.tachometerNeedle->transform()->eulerAngles();
        // Brings an angle given as 0 to 360 back to a signed one, so 275 compares as -85.
        const float shown = euler.z > 180.0f ? euler.z - 360.0f : euler.z;
        EXPECT_NEAR(shown, roll, 0.01f) << rpm << " rpm";
    }
}

TEST(BikeCamera, ViewCycleWithTwoViewpoints)
{
    Level level;
    ASSERT_EQ(level.camera().cameraSwitchView.size(), 2u);
    std::vector<int> seen;
    for (int press = 0; press < 5; ++press)
    {
        // One frame down and one frame up, so the next round is a new press and not a key still
        // held.
        level.runtime.input().InjectKey(eng::KeyCode::C, true);
        level.Frame();
        level.runtime.input().InjectKey(eng::KeyCode::C, false);
        level.Frame();
        seen.push_back(level.camera().Switch);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2}));
    // Five presses left Switch at 2, the last position, so this call also covers the wrap to 0.
    level.camera().CameraSwitch();
    EXPECT_EQ(level.camera().Switch, 0) << "the on-screen button advances the same cycle";
}

TEST(BikeCamera, AWallPullsTheChaseViewIn)
{
    Level level;
    game::BikeCamera& camera = level.camera();
    const eng::Vec3 pivot = camera.target->position() + eng::Vec3(0.0f, camera.height, 0.0f);
    const eng::Vec3 back(0.0f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(camera.AdjustLineOfSight(pivot, back), camera.distance) << "nothing behind";
    eng::GameObject* wall = eng::GameObject::Create("Wall");
    wall->SetLayer(eng::layers::Obstacle);
    // The wall is 1 m thick and centred 3.5 m behind the pivot, so its near face is 3 m away, the
    // distance expected below.
    wall->transform()->SetPosition(pivot + back * 3.5f);
    wall->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(10.0f, 10.0f, 1.0f));
    level.Frame();
    EXPECT_NEAR(camera.AdjustLineOfSight(pivot, back), 3.0f, 1e-3f);
    camera.lineOfSightMask = 0;
    EXPECT_FLOAT_EQ(camera.AdjustLineOfSight(pivot, back), camera.distance) << "an empty mask sees through";
}

TEST(BikeCamera, ResetTwiceWithinTwoSecondsResetsOnce)
{
    Level level;
    game::BikeCamera& camera = level.camera();
    eng::Transform* bike = camera.target.Get();
    bike->SetRotation(eng::Quaternion::Euler(0.0f, 30.0f, 80.0f)); // lying on its side
    level.Frame();
    camera.RestBike();
    // A reset that takes effect sets restTime to 2 s. It runs down with game time, stops at
    // exactly 0, and blocks further resets until then.
    EXPECT_FLOAT_EQ(camera.restTime, 2.0f);
    level.Advance(1.0f);
    const float left = camera.restTime;
    EXPECT_NEAR(left, 1.0f, 0.05f);
    bike->SetRotation(eng::Quaternion::Euler(0.0f, 30.0f, 80.0f));
    camera.RestBike();
    EXPECT_FLOAT_EQ(camera.restTime, left) << "the second call within 2 s does nothing";
    level.Advance(1.1f);
    EXPECT_EQ(camera.restTime, 0.0f);
    camera.RestBike();
    EXPECT_FLOAT_EQ(camera.restTime, 2.0f) << "after the cool-down it resets again";
}

TEST(BikeCamera, TouchOperationsWriteTheBikesInputsWithinRange)
{
    StillBikeLevel level;
    game::BikeCamera& camera = level.camera();
    camera.BikeAccelForward(1.0f);
    camera.BikeAccelBack(-1.0f);
    camera.BikeSteer(5.0f);
    camera.BikeHandBrake(true);
    camera.BikeShift(true);
    EXPECT_EQ(level.bike().accelFwd, 1.0f);
    EXPECT_EQ(level.bike().accelBack, -1.0f);
    EXPECT_EQ(level.bike().steerAmount, 1.0f) << "clamped to the bike's range";
    EXPECT_TRUE(level.bike().brake);
    EXPECT_TRUE(level.bike().shift);
    // NaN compares false with both ends of a range, so a plain clamp can let it through. It has to
    // arrive as 0, replacing the full steer left from above.
    camera.BikeSteer(std::nanf(""));
    EXPECT_EQ(level.bike().steerAmount, 0.0f);
}

} // namespace
