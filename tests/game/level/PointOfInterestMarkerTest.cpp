/*
 * Places the end point around a fixed camera and checks how the marker presents it: an icon with a
 * distance when in view, or an arrow on the boundary rectangle otherwise. The Marked fixture stops
 * the follow camera and pins the view, so a test only has to move the target and step a frame
 * before reading the marker's sprite, position, roll and alpha. Later tests cover the distance
 * text, missing objects and fading.
 */
#include "game/level/LevelTestSupport.h"

#include "level/PointOfInterestMarker.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"

#include <cmath>
#include <limits>

namespace
{

using game::SpriteTypes;
using leveltest::Level;

// The level with its camera fixed at the origin looking along +Z and the end point moved about.
struct Marked : Level
{
    Marked()
    {
        // The follow script is switched off before the camera is placed, so that it cannot move
        // the view again on the next frame.
        camera().SetEnabled(false);
        eng::Camera::main()->transform()->SetPositionAndRotation(eng::Vec3(0.0f, 1.5f, 0.0f),
                                                                 eng::Quaternion::Euler(0.0f, 0.0f, 0.0f));
        camera().target->SetPosition(eng::Vec3(0.0f, 0.5f, 0.0f));
    }
    game::PointOfInterestMarker& marker() const { return *game::PointOfInterestMarker::instance; }
    // The frame after the move lets the marker recompute; without it the assertions would read the
    // previous placement.
    void EndAt(const eng::Vec3& at)
    {
        marker().TargetMarker->SetPosition(at);
        Frame();
    }
    eng::Vec2 CanvasPosition() const { return marker()._image->rectTransform()->anchoredPosition(); }
    // Degrees from 0 to 360, with left at 180, up at 90 and down at 270, so an unrotated arrow
    // points right.
    float Roll() const { return marker()._image->transform()->localEulerAngles().z; }
    float GroupAlpha() const { return marker().GetComponent<eng::ui::CanvasGroup>()->alpha(); }
};

TEST(PointOfInterestMarker, StraightAheadIsTheIconWithItsDistance)
{
    Marked m;
    m.EndAt(eng::Vec3(0.0f, 1.5f, 100.0f));
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OnScreen);
    EXPECT_EQ(m.marker()._image->sprite(), m.marker().OnScreenSprite);
    EXPECT_NEAR(m.CanvasPosition().x, 0.0f, 1.0f);
    EXPECT_NEAR(m.CanvasPosition().y, 0.0f, 1.0f);
    EXPECT_TRUE(m.marker().DistanceText->enabled());
    EXPECT_EQ(m.marker().DistanceText->text(), "100.0m");
    EXPECT_EQ(m.GroupAlpha(), 1.0f);
}

TEST(PointOfInterestMarker, InViewLeftOfTheBoundaryIsAnArrowAtItsEdge)
{
    Marked m;
    const eng::Rect bounds = m.marker().BoundaryRect;
    m.EndAt(eng::Vec3(-95.0f, 1.5f, 100.0f)); // 43.5° left: inside the 91° view, outside the rectangle
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OffscreenLeft);
    EXPECT_EQ(m.marker()._image->sprite(), m.marker().ArrowSprite);
    EXPECT_NEAR(m.Roll(), 180.0f, 0.01f);
    const float canvasWidth = m.marker()._canvas->rect().width;
    // The boundary is in fractions of the canvas from its left edge, while anchored positions
    // count from the centre. An edge at 0.1 on a canvas 1000 wide would therefore sit at -400.
    EXPECT_NEAR(m.CanvasPosition().x, (bounds.x - 0.5f) * canvasWidth, 1.0f);
    EXPECT_FALSE(m.marker().DistanceText->enabled());
}

TEST(PointOfInterestMarker, BehindGoesToTheSideOfTheTurnAtMidHeight)
{
    Marked m;
    const eng::Rect bounds = m.marker().BoundaryRect;
    const float canvasWidth = m.marker()._canvas->rect().width;
    // The target is about 177 degrees to the right of forward, so its height is ignored and the
    // arrow sits at mid-height.
    m.EndAt(eng::Vec3(5.0f, 30.0f, -100.0f)); // behind, a little right, high up
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OffscreenRight);
    EXPECT_NEAR(m.CanvasPosition().x, (bounds.x + bounds.width - 0.5f) * canvasWidth, 1.0f);
    EXPECT_NEAR(m.CanvasPosition().y, 0.0f, 1.0f) << "mid-screen beyond 1.5 half-views";
    m.EndAt(eng::Vec3(-5.0f, 1.5f, -100.0f));
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OffscreenLeft);
}

TEST(PointOfInterestMarker, AboveAndBelowTheBoundary)
{
    Marked m;
    m.EndAt(eng::Vec3(0.0f, 60.0f, 100.0f));
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OffscreenUp);
    EXPECT_NEAR(m.Roll(), 90.0f, 0.01f);
    m.EndAt(eng::Vec3(0.0f, -60.0f, 100.0f));
    EXPECT_EQ(m.marker()._prevSpriteType, SpriteTypes::OffscreenDown);
    EXPECT_NEAR(m.Roll(), 270.0f, 0.01f);
}

TEST(PointOfInterestMarker, HiddenWithinThirtyMetres)
{
    Marked m;
    // The target is level with the bike, so the distance is simply z, and 29 and 31 straddle the
    // limit. The group's alpha switches within one frame, without a fade.
    m.EndAt(eng::Vec3(0.0f, 0.5f, 29.0f));
    EXPECT_EQ(m.GroupAlpha(), 0.0f);
    m.EndAt(eng::Vec3(0.0f, 0.5f, 31.0f));
    EXPECT_EQ(m.GroupAlpha(), 1.0f);
}

TEST(PointOfInterestMarker, DistanceTextNeverOverflowsItsTenCharacters)
{
    // Tenths are cut, not rounded, so 12.37 gives 12.3. The cap of 9999999.0m is exactly ten
    // characters long; infinity and NaN use it too, while negative distances show zero.
    const std::pair<float, const char*> cases[] = {
        {12.37f, "12.3m"},
        {0.95f, "0.9m"},
        {0.0f, "0.0m"},
        {-4.0f, "0.0m"},
        {9999999.0f, "9999999.0m"},
        {1.0e9f, "9999999.0m"},
        {std::numeric_limits<float>::infinity(), "9999999.0m"},
        {std::nanf(""), "9999999.0m"},
    };
    Marked m;
    for (auto [distance, text] : cases)
    {
        m.marker().BuildDistanceStringNoAlloc(distance);
        EXPECT_EQ(m.marker()._distanceBuilder, text) << distance;
        EXPECT_LE(m.marker()._distanceBuilder.size(), game::PointOfInterestMarker::kMaxDistanceChars);
    }
}

TEST(PointOfInterestMarker, NoPlayerMeansTransparentAndNoEndPointHides)
{
    Marked m;
    m.marker().PlayerPosition = eng::Ref<eng::Transform>();
    m.camera().target->gameObject()->SetActive(false);
    m.Frame();
    EXPECT_EQ(m.marker()._image->color().a, 0.0f);
    EXPECT_EQ(m.marker().DistanceText->color().a, 0.0f);

    // The player is brought back first, so that the missing end point alone accounts for the
    // hidden group.
    m.camera().target->gameObject()->SetActive(true);
    m.marker().TargetMarker = eng::Ref<eng::Transform>();
    const uint64_t before = eng::Log::LastNumber();
    m.Advance(0.1f);
    EXPECT_EQ(m.GroupAlpha(), 0.0f);
    EXPECT_TRUE(eng::Log::Contains("no object tagged EndPoint", before));
}

TEST(PointOfInterestMarker, FadesInRealTimeAndAZeroFadeIsAtOnce)
{
    Marked m;
    // At this scale 0.25 s of real time is only 0.00025 s of game time, so a fade driven by game
    // time would barely move.
    eng::Time::SetTimeScale(0.001f);
    m.marker().Deactivate();
    m.Advance(0.25f);
    EXPECT_NEAR(m.marker()._alpha, 0.5f, 0.06f) << "half of the 0.5 s fade, paused game or not";
    // The total is now 0.55 s, past the 0.5 s fade, and the object is deactivated once the fade is
    // over.
    m.Advance(0.3f);
    EXPECT_FALSE(m.marker().gameObject()->activeSelf());
    m.marker().Activate();
    m.Frame();
    EXPECT_TRUE(m.marker().gameObject()->activeSelf());
    // With no duration to divide the step by, the alpha must still land on exactly 0; the equality
    // check would also fail on NaN.
    m.marker().FadeTime = 0.0f;
    m.marker().Deactivate();
    m.Frame();
    EXPECT_EQ(m.marker()._alpha, 0.0f);
    EXPECT_FALSE(m.marker().gameObject()->activeSelf()) << "a fade of 0 s ends in its first step";
}

} // namespace
