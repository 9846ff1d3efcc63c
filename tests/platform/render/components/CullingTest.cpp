/*
 * Builds small scenes, runs a frame and reads the render device's statistics to check which items
 * pass the view test and which casters reach the shadow map. An object out of view still becomes
 * an item of the frame; it is the device that counts it as drawn or culled. The last test hands
 * the device an edited frame directly instead of changing the scene. The quality level is set
 * through static calls rather than on the fixture, so the shadow test sets it to 1 when it ends.
 */
#include "SceneTestSupport.h"

#include "platform/math/Quaternion.h"

#include <glm/gtc/matrix_transform.hpp>

namespace scenetest
{

// Camera at the origin looking along +Z (60° vertical, 16:9, far plane 100 m): which boxes the
// device draws and which it culls, counted from its statistics.
TEST(Culling, OnlyItemsInsideTheViewAreDrawn)
{
    struct Case
    {
        const char* name;
        Vec3 position;
        Vec3 scale;
        bool drawn;
    };
    // At 10 m the view reaches about 10.3 m to each side and 5.8 m up. The 40 m wide box centred
    // at x = -30 spans -50 to -10, so its edge is just inside; a test of the centre alone would
    // cull it.
    const Case cases[] = {
        {"ahead", Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f), true},
        {"behind", Vec3(0.0f, 0.0f, -10.0f), Vec3(1.0f), false},
        {"beyond the far plane", Vec3(0.0f, 0.0f, 150.0f), Vec3(1.0f), false},
        {"far to the left", Vec3(-200.0f, 0.0f, 10.0f), Vec3(1.0f), false},
        {"above the view", Vec3(0.0f, 50.0f, 10.0f), Vec3(1.0f), false},
        {"centre outside, edge inside", Vec3(-30.0f, 0.0f, 10.0f), Vec3(40.0f, 1.0f, 1.0f), true},
        {"around the camera", Vec3(0.0f), Vec3(5.0f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        f.MakeCamera()->SetFarClipPlane(100.0f);
        f.MakeBox("Box", c.position, c.scale, Color::White());
        f.Frame();
        const RenderStats& stats = f.render().device().Stats();
        EXPECT_EQ(f.render().lastFrame().items.size(), 1u);
        EXPECT_EQ(stats.itemsDrawn, c.drawn ? 1u : 0u);
        EXPECT_EQ(stats.itemsCulled, c.drawn ? 0u : 1u);
        EXPECT_EQ(stats.triangles, c.drawn ? 12u : 0u);
    }
}

TEST(Culling, BoundsFollowTheObjectAndItsRotation)
{
    SceneFixture f;
    f.MakeCamera()->SetFarClipPlane(100.0f);
    // A long thin box centred behind the camera: lying along Z it reaches into the view, turned
    // along X it does not.
    MeshRenderer* bar = f.MakeBox("Bar", Vec3(0.0f, 0.0f, -10.0f), Vec3(0.5f, 0.5f, 30.0f), Color::White());
    f.Frame();
    EXPECT_EQ(f.render().device().Stats().itemsDrawn, 1u);
    // Unturned, the bar spans z = -25 to 5. A quarter turn about Y leaves it 0.5 m deep around z =
    // -10, wholly behind the camera.
    bar->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    f.Frame();
    EXPECT_EQ(f.render().device().Stats().itemsDrawn, 0u);
    bar->transform()->SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    f.Frame();
    EXPECT_EQ(f.render().device().Stats().itemsDrawn, 1u);
}

TEST(Culling, CastersBeyondTheShadowRangeCastNothing)
{
    QualitySettings::SetQualityLevel(2);
    SceneFixture f;
    QualitySettings::SetQualityLevel(2);
    f.MakeCamera()->SetFarClipPlane(1000.0f);
    Light* sun = f.MakeLight("Sun", LightType::Directional, 1.0f);
    sun->transform()->SetRotation(Quaternion::Euler(60.0f, 0.0f, 0.0f));
    sun->SetShadows(true);
    f.MakeBox("Near", Vec3(0.0f, 0.0f, 20.0f), Vec3(1.0f), Color::White());
    // Well inside the 1000 m far plane, so only the shadow range can keep it out of the shadow
    // map.
    f.MakeBox("Far", Vec3(0.0f, 0.0f, 600.0f), Vec3(1.0f), Color::White());
    MeshRenderer* noCaster = f.MakeBox("NoCaster", Vec3(2.0f, 0.0f, 20.0f), Vec3(1.0f), Color::White());
    noCaster->SetCastShadows(false);
    f.Frame();
    const RenderStats& stats = f.render().device().Stats();
    ASSERT_TRUE(stats.shadowPass);
    EXPECT_EQ(stats.itemsDrawn, 3u);    // all three are in view
    EXPECT_EQ(stats.shadowCasters, 1u); // only the near caster reaches the shadow map
    QualitySettings::SetQualityLevel(1);
}

TEST(Culling, ItemsWithoutBoundsAreAlwaysDrawn)
{
    SceneFixture f;
    MeshRenderer* box = f.MakeBox("Box", Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f), Color::White());
    f.MakeCamera();
    f.Frame();
    RenderFrame frame = f.render().lastFrame();
    ASSERT_EQ(frame.items.size(), 1u);
    // Without bounds the device has nothing to test against the view, so it must draw the item
    // even though its matrix now puts it 50 m behind the camera.
    frame.items[0].hasBounds = false;
    frame.items[0].model = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -50.0f));
    f.render().device().Render(frame);
    EXPECT_EQ(f.render().device().Stats().itemsDrawn, 1u);
    (void)box;
}

} // namespace scenetest
