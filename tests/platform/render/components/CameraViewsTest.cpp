/*
 * Checks how several cameras in a scene become one frame: the main camera fills the frame itself,
 * and other enabled cameras become views, aimed at a texture or at a rectangle of the screen. Most
 * tests inspect the frame or the device's counters; the last renders through GL and reads pixels.
 * Textures are registered by name and cameras and materials refer to them by that name, so a scene
 * is set up first and takes effect when Frame or RenderNow builds the picture.
 */
#include "../GLTestContext.h"
#include "SceneTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/math/Quaternion.h"

namespace scenetest
{

using rendertest::Near;

TEST(CameraViews, EveryOtherEnabledCameraIsAViewInDepthOrder)
{
    SceneFixture f;
    f.render().RegisterRenderTexture("Mirror", 64, 32);
    f.MakeCamera("Main", Vec3(0.0f))->SetDepth(0.0f);
    Camera* overview = f.MakeCamera("Overview", Vec3(0.0f, 30.0f, 0.0f), false);
    overview->SetDepth(2.0f);
    overview->SetRect(Rect{0.02f, 0.4f, 0.25f, 0.25f});
    Camera* mirror = f.MakeCamera("Mirror", Vec3(0.0f, 1.0f, 0.0f), false);
    mirror->SetDepth(-3.0f);
    mirror->SetTargetTexture("Mirror");
    Camera* off = f.MakeCamera("Off", Vec3(0.0f), false);
    // Disabled but otherwise like the rest, so the count of two views below shows that it was left
    // out.
    off->SetEnabled(false);
    f.Frame();

    const RenderFrame& frame = f.render().lastFrame();
    EXPECT_EQ(frame.camera.position, Vec3(0.0f));
    ASSERT_EQ(frame.views.size(), 2u);
    // The mirror was made after the overview but has depth -3 against 2, so it comes first: depth
    // decides the order, not creation.
    EXPECT_EQ(frame.views[0].position, Vec3(0.0f, 1.0f, 0.0f));
    const TextureInfo* texture = f.render().device().GetTextureInfo(frame.views[0].target);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->renderTarget);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(frame.views[1].position, Vec3(0.0f, 30.0f, 0.0f));
    // An empty target means the view goes to the screen, inside its viewport given in fractions of
    // the picture.
    EXPECT_FALSE(frame.views[1].target);
    EXPECT_EQ(frame.views[1].viewport.width, 0.25f);
    // The main camera counts as well: one plus two views.
    EXPECT_EQ(f.render().device().Stats().viewsDrawn, 3u);
}

TEST(CameraViews, ACameraOnAMissingOrPlainTextureDrawsNowhere)
{
    // The test provokes errors on purpose, so they are kept off stderr until the end, where the
    // echo is switched on again.
    Log::SetEchoToStderr(false);
    SceneFixture f;
    f.render().RegisterTexture("Plain", Image(4, 4));
    f.render().RegisterRenderTexture("Huge", 5000, 10); // refused
    f.MakeCamera("Main");
    for (const char* name : {"Plain", "Nothing", "Huge"})
    {
        SCOPED_TRACE(name);
        Camera* camera = f.MakeCamera("Other", Vec3(0.0f), false);
        camera->SetTargetTexture(name);
        f.Frame();
        EXPECT_TRUE(f.render().lastFrame().views.empty());
        // The camera is removed and another frame run before the next name, so that no earlier
        // camera can add to the next check.
        Destroy(camera->gameObject());
        f.Frame();
    }
    // A plain texture is no render target: its pixels stay the ones given.
    const TextureHandle plain = f.render().FindTexture("Plain");
    // The plain texture accepts new pixels, even of another size, while the render target below
    // refuses them although the size matches.
    EXPECT_TRUE(f.render().device().UpdateTexture(plain, Image(2, 2)));
    f.render().RegisterRenderTexture("Mirror", 8, 8);
    EXPECT_FALSE(f.render().device().UpdateTexture(f.render().FindTexture("Mirror"), Image(8, 8)));
    Log::SetEchoToStderr(true);
}

TEST(CameraViews, HeadlessLoopFramesAreNotBuiltUntilAScreenshotAsks)
{
    SceneFixture f;
    f.MakeCamera();
    MeshRenderer* box = f.MakeBox("Box", Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f), Color::White());
    f.runtime.StepFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(f.render().device().Stats().frames, 0u);
    EXPECT_EQ(f.render().device().MeshCount(), 0u); // nothing uploaded for frames nobody sees
    // Moved after the last step, so the position found below proves that RenderNow builds the
    // frame from the scene as it is now.
    box->transform()->SetPosition(Vec3(1.0f, 2.0f, 10.0f));
    f.render().RenderNow();
    EXPECT_EQ(f.render().device().Stats().frames, 1u);
    ASSERT_EQ(f.render().lastFrame().items.size(), 1u);
    // The fourth column of a glm matrix holds the translation.
    EXPECT_EQ(Vec3(f.render().lastFrame().items[0].model[3]), Vec3(1.0f, 2.0f, 10.0f));
}

class CameraViewsGL : public ::testing::Test
{
protected:
    void SetUp() override { RENDERTEST_REQUIRE_GL(); }
};

// Main camera at the origin looking along +Z at a blue wall with a mirror quad 3 m ahead; a red
// box stands behind the camera, which only the mirror's rear camera sees; a picture-in-picture
// camera in the left-middle rectangle looks down on a green floor.
TEST_F(CameraViewsGL, MirrorTextureAndPictureInPictureShowTheirCameras)
{
    SceneFixture f;
    ASSERT_TRUE(f.render().AttachWindow(*rendertest::SharedWindow(nullptr)));
    Camera* main = f.MakeCamera("Main");
    main->SetBackgroundColor(Color::Black());
    main->SetDepth(0.0f);
    f.MakeBox("Wall", Vec3(0.0f, 0.0f, 20.0f), Vec3(100.0f, 100.0f, 1.0f), Color::Blue(), true);
    f.MakeBox("Behind", Vec3(0.0f, 0.0f, -10.0f), Vec3(8.0f), Color::Red(), true);
    // Far below the main scene. The overview camera hangs 50 m above it, so the floor fills the
    // small rectangle without getting into the other pictures.
    f.MakeBox("Floor", Vec3(0.0f, -200.0f, 0.0f), Vec3(50.0f, 1.0f, 50.0f), Color::Green(), true);

    f.render().RegisterRenderTexture("Rear", 64, 64);
    // Just in front of the mirror, whose near face is at z = 2.975. Turned around, this camera has
    // the mirror behind it, so the mirror does not block its view of the red box.
    Camera* rear = f.MakeCamera("Rear", Vec3(0.0f, 0.0f, 2.9f), false);
    rear->transform()->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    rear->SetTargetTexture("Rear");
    rear->SetBackgroundColor(Color::Black());
    MeshRenderer* mirror =
        f.MakeBox("Mirror", Vec3(0.0f, 0.0f, 3.0f), Vec3(1.0f, 1.0f, 0.05f), Color::White(), true);
    mirror->material().texture = "Rear";

    Camera* overview = f.MakeCamera("Overview", Vec3(0.0f, -150.0f, 0.0f), false);
    overview->transform()->SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // Covers 0.02 to 0.22 of the width and 0.4 to 0.6 of the height; the probes at x = 38 fall
    // inside it at y = 90 and above it at y = 130.
    overview->SetRect(Rect{0.02f, 0.4f, 0.2f, 0.2f});
    // Higher than the main camera's 0, so it is drawn later and lies on top of the main view.
    overview->SetDepth(1.0f);
    f.Frame();

    const Image image = f.render().device().ReadPixels();
    EXPECT_TRUE(Near(image.AtFromBottom(160, 90), 255, 0, 0)); // the mirror shows the red box
    EXPECT_TRUE(Near(image.AtFromBottom(280, 40), 0, 0, 255)); // the wall around it
    EXPECT_TRUE(Near(image.AtFromBottom(38, 90), 0, 255, 0));  // the overview's floor
    EXPECT_TRUE(Near(image.AtFromBottom(38, 130), 0, 0, 255)); // above the overview: the main view
    EXPECT_EQ(f.render().device().Stats().viewsDrawn, 3u);

    // Switched off, the overview leaves the main view there.
    overview->SetEnabled(false);
    // The change shows only in a newly drawn frame; the same pixel must then turn from the floor's
    // green to the wall's blue.
    f.Frame();
    EXPECT_TRUE(Near(f.render().device().ReadPixels().AtFromBottom(38, 90), 0, 0, 255));
}

} // namespace scenetest
