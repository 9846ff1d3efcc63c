/*
 * Draws scenes through the real GL device and compares pixels with values worked out by hand, and
 * runs the automation commands that take screenshots and answer queries. A scene starts on the
 * null device; attaching a window or asking for a screenshot brings in GL, and meshes and textures
 * have to follow. Pixels come either from reading the device back or from decoding the written
 * PNG. Window tests use one shared window, while screenshot tests attach none. The last test needs
 * no GL, so it stands outside the GL fixture.
 */
#include "../GLTestContext.h"
#include "SceneTestSupport.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/automation/RenderCommands.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <filesystem>

namespace scenetest
{

using rendertest::Near;

namespace
{

// A UI image in canvas units of the 1920x1080 reference, placed by its bottom-left corner.
ui::Image* MakeImage(const char* name, Component* parent, Vec2 position, Vec2 size, Color color)
{
    GameObject* object = GameObject::Create(name, parent->transform());
    ui::RectTransform* rect = object->AddComponent<ui::RectTransform>();
    rect->SetPivot(Vec2(0.0f));
    rect->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    ui::Image* image = object->AddComponent<ui::Image>();
    image->SetColor(color);
    return image;
}

ui::Canvas* MakeCanvas()
{
    GameObject* object = GameObject::Create("Canvas");
    object->AddComponent<ui::RectTransform>();
    return object->AddComponent<ui::Canvas>();
}

// The scene of the test: 320x180, camera at the origin looking along +Z, a red box 5 m ahead
// lit head-on by a half-strength sun over ambient 0.2, a far wall hidden by linear fog.
struct GlScene : SceneFixture
{
    GlScene()
    {
        camera = MakeCamera();
        camera->SetBackgroundColor(Color::Black());
        Light* sun = MakeLight("Sun", LightType::Directional, 0.5f);
        // Shadows are off so that the expected colours depend only on sun, ambient light and fog.
        sun->SetShadows(false);
        RenderSettings::SetAmbientLight(Color{0.2f, 0.2f, 0.2f, 1.0f});
        RenderSettings::SetFog(true);
        RenderSettings::SetFogStartDistance(10.0f);
        RenderSettings::SetFogEndDistance(50.0f);
        RenderSettings::SetFogColor(Color{0.0f, 0.5f, 1.0f, 1.0f});
        box = MakeBox("Box", Vec3(0.0f, 0.0f, 5.0f), Vec3(2.0f), Color::Red());
        MakeBox("Wall", Vec3(0.0f, 0.0f, 100.0f), Vec3(400.0f, 400.0f, 1.0f), Color::White());
    }
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
};

class SceneRenderGL : public ::testing::Test
{
protected:
    // Done in SetUp because a skip or fatal failure raised here keeps the test body from running.
    void SetUp() override { RENDERTEST_REQUIRE_GL(); }
};
} // namespace

TEST_F(SceneRenderGL, KnownSceneGivesExpectedColoursAtKnownPixels)
{
    GlScene s;
    ASSERT_TRUE(s.render().AttachWindow(*rendertest::SharedWindow(nullptr)));
    ASSERT_TRUE(s.render().isGl());
    ui::Canvas* canvas = MakeCanvas();
    // Screen scale 1/6: a half-white panel at pixels (165, 60) 30x30 over the box, and a yellow
    // bar at (20, 140) 100x20 filled to one half.
    MakeImage("Panel", canvas, Vec2(990.0f, 360.0f), Vec2(180.0f, 180.0f), Color{1, 1, 1, 0.5f});
    ui::Image* bar = MakeImage("Bar", canvas, Vec2(120.0f, 840.0f), Vec2(600.0f, 120.0f), Color{1, 1, 0, 1});
    bar->SetType(ui::ImageType::Filled);
    bar->SetFillMethod(ui::FillMethod::Horizontal);
    // The bar covers x = 20 to 120, so half of it ends at x = 70; the pixels at 65 and 75 checked
    // below lie on either side of that edge.
    bar->SetFillAmount(0.5f);
    s.Frame();

    const Image image = s.render().device().ReadPixels();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    // side on, the hemisphere gives 0.89 of the ambient
    EXPECT_TRUE(Near(image.AtFromBottom(140, 110), 173, 0, 0)); // box: 0.2 + 0.5 lit
    EXPECT_TRUE(Near(image.AtFromBottom(10, 10), 0, 128, 255)); // the far wall is all fog
    EXPECT_TRUE(Near(image.AtFromBottom(300, 100), 0, 128, 255));
    // White at half alpha lifts the green and blue of the red box from 0 to about 128, which shows
    // that the UI is blended over the scene rather than replacing it.
    EXPECT_TRUE(Near(image.AtFromBottom(180, 75), 217, 128, 128)); // panel over the box
    EXPECT_TRUE(Near(image.AtFromBottom(25, 150), 255, 255, 0));   // filled half of the bar
    EXPECT_TRUE(Near(image.AtFromBottom(65, 150), 255, 255, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(75, 150), 0, 128, 255)); // the other half shows the scene

    // Turning the renderer off leaves the fogged wall behind it.
    s.box->SetEnabled(false);
    s.Frame();
    EXPECT_TRUE(Near(s.render().device().ReadPixels().AtFromBottom(140, 110), 0, 128, 255));
}

TEST_F(SceneRenderGL, BoxLandsWhereTheCameraProjectsIt)
{
    GlScene s;
    ASSERT_TRUE(s.render().AttachWindow(*rendertest::SharedWindow(nullptr)));
    // Fog, wall and shading would all disturb the search for the box by brightness. Without them
    // it is the only bright thing on a black background.
    RenderSettings::SetFog(false);
    s.camera->transform()->SetPosition(Vec3(1.0f, 2.0f, -3.0f));
    s.camera->transform()->SetRotation(Quaternion::Euler(8.0f, 15.0f, 0.0f));
    s.camera->SetFieldOfView(50.0f);
    Destroy(GameObject::Find("Wall"));
    s.box->material().unlit = true;
    s.box->material().color = Color::White();
    // Kept small so that perspective hardly shifts the centre of its pixels away from the
    // projection of its centre point.
    s.box->transform()->SetLocalScale(Vec3(0.12f));
    for (const Vec3 point : {Vec3(3.0f, 1.5f, 6.0f), Vec3(-1.0f, 0.0f, 9.0f), Vec3(5.0f, 3.0f, 8.0f)})
    {
        s.box->transform()->SetPosition(point);
        s.Frame();
        const Image image = s.render().device().ReadPixels();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.AtFromBottom(x, y).r > 128)
                {
                    // Half a pixel is added because pixel x covers x to x + 1, while the camera's
                    // screen coordinates are continuous.
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n += 1;
                }
        // Fatal, because the averages below divide by this count.
        ASSERT_GT(n, 0) << "box not visible";
        // Projected by the camera's own arithmetic, independently of the device, so a flipped axis
        // or a wrong aspect in either one shows as an offset.
        const Vec3 expected = s.camera->WorldToScreenPoint(point);
        EXPECT_NEAR(sx / n, expected.x, 1.0);
        EXPECT_NEAR(sy / n, expected.y, 1.0);
    }
}

TEST_F(SceneRenderGL, MeshesAndTexturesFollowTheDeviceWhenItChanges)
{
    GlScene s;
    s.box->material().texture = "panel";
    // This first frame uploads the meshes and the texture to the null device. The handles it
    // produces mean nothing to the GL device attached next, so they must not be reused there.
    s.Frame();
    EXPECT_FALSE(s.render().isGl());
    EXPECT_EQ(s.render().device().Stats().itemsDrawn, 2u);
    ASSERT_TRUE(s.render().AttachWindow(*rendertest::SharedWindow(nullptr)));
    s.Frame();
    EXPECT_EQ(s.render().device().Stats().itemsDrawn, 2u);
    // Items with stale handles would be passed over, so none skipped means that both meshes were
    // uploaded again.
    EXPECT_EQ(s.render().device().Stats().itemsSkipped, 0u);
    EXPECT_TRUE(s.render().device().GetTextureInfo(s.render().lastFrame().items[0].material.texture) !=
                nullptr);
    // Going back needs a fresh upload as well, and the next frame has to draw both items again.
    s.render().DetachWindow();
    EXPECT_FALSE(s.render().isGl());
    s.Frame();
    EXPECT_EQ(s.render().device().Stats().itemsDrawn, 2u);
}

TEST_F(SceneRenderGL, ScreenshotCommandWritesADecodablePngHeadless)
{
    GlScene s;
    s.camera->SetBackgroundColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
    // With box, wall and fog gone only the background is left, so the centre pixel must be pure
    // green.
    s.box->gameObject()->SetActive(false);
    Destroy(GameObject::Find("Wall"));
    RenderSettings::SetFog(false);
    AutomationDriver driver(s.runtime);
    InstallRenderCommands(driver);
    const std::filesystem::path dir = s.runtime.dataDir() / "shots";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shot.png").string();

    // No window was attached and no frame was run beforehand; the command has to arrange for both
    // the context and the picture.
    const Json answer = driver.Handle(Json{{"cmd", "screenshot"}, {"file", file}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    EXPECT_EQ(answer["file"], file);
    EXPECT_EQ(answer["width"], 320);
    EXPECT_EQ(answer["height"], 180);
    EXPECT_TRUE(s.render().isGl()); // a hidden context, no window attached
    // Decoding the file tests the encoder too, not just the size that the answer reports.
    const Image decoded = Image::LoadFile(file);
    ASSERT_EQ(decoded.width, 320);
    ASSERT_EQ(decoded.height, 180);
    EXPECT_TRUE(Near(decoded.At(160, 90), 0, 255, 0));

    // Paths that climb upwards through \"..\" and names without a .png extension must be turned
    // down.
    const char* refused[] = {"../shot.png", "shots/../../x.png", "shot.jpg", "shot", ""};
    for (const char* bad : refused)
    {
        const Json reply = driver.Handle(Json{{"cmd", "screenshot"}, {"file", bad}});
        ASSERT_TRUE(reply.contains("error")) << bad;
        // The message names the command, so a failure can be traced in a log of many commands.
        EXPECT_NE(reply["error"].get<std::string>().find("screenshot"), std::string::npos) << bad;
    }
    EXPECT_TRUE(driver.Handle(Json{{"cmd", "screenshot"}}).contains("error"));
    EXPECT_FALSE(std::filesystem::exists(s.runtime.dataDir() / "x.png"));
    // A folder that does not exist is a clear error, not a crash.
    EXPECT_TRUE(driver.Handle(Json{{"cmd", "screenshot"}, {"file", (dir / "none" / "a.png").string()}})
                    .contains("error"));
}

TEST_F(SceneRenderGL, HeadlessDrawsOnlyTheFramesScreenshotsAskFor)
{
    GlScene s;
    s.box->transform()->SetPosition(Vec3(-2.0f, 0.0f, 5.0f)); // clear of the centre pixel
    s.box->transform()->SetLocalScale(Vec3(0.5f));
    Destroy(GameObject::Find("Wall"));
    RenderSettings::SetFog(false);
    // A strong motion blur: a screenshot that blended in the last one drawn would come out red.
    s.camera->gameObject()->AddComponent<MotionBlur>()->SetAmount(0.9f);
    s.camera->SetBackgroundColor(Color::Red());
    AutomationDriver driver(s.runtime);
    InstallRenderCommands(driver);
    const std::filesystem::path dir = s.runtime.dataDir() / "shots";
    std::filesystem::create_directories(dir);
    // Falls back to -1 if the answer lacks the field, so a missing counter cannot pass for zero
    // frames.
    auto framesDrawn = [&] { return driver.Handle(Json{{"cmd", "scene"}}).value("framesDrawn", -1); };
    EXPECT_EQ(framesDrawn(), 0);

    const std::string first = (dir / "first.png").string();
    ASSERT_FALSE(driver.Handle(Json{{"cmd", "screenshot"}, {"file", first}}).contains("error"));
    EXPECT_EQ(framesDrawn(), 1);
    // Remembered so that the second screenshot can be shown to reuse the same device and uploads
    // instead of building a new context.
    const RenderDevice* device = &s.render().device();
    const uint64_t deviceFrames = device->Stats().frames;
    const MeshHandle boxMesh = s.render().lastFrame().items.at(0).mesh;
    const size_t meshes = device->MeshCount();

    // Changed after the first picture: the 600 frames that follow are built with green but not
    // drawn, so the last picture the device drew is still red.
    s.camera->SetBackgroundColor(Color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(driver.Handle(Json{{"cmd", "advance"}, {"frames", 600}})["frames"], 600);
    EXPECT_EQ(framesDrawn(), 1);
    EXPECT_EQ(s.render().device().Stats().frames, deviceFrames); // the device drew nothing
    EXPECT_TRUE(s.render().lastFrame().effects.motionBlur);      // the frames were still built

    const std::string second = (dir / "second.png").string();
    ASSERT_FALSE(driver.Handle(Json{{"cmd", "screenshot"}, {"file", second}}).contains("error"));
    EXPECT_EQ(framesDrawn(), 2);
    // The same device with the same uploads: nothing was made again for the second picture.
    EXPECT_EQ(&s.render().device(), device);
    EXPECT_EQ(device->MeshCount(), meshes);
    EXPECT_EQ(s.render().lastFrame().items.at(0).mesh, boxMesh);
    // Only the box, since the wall was destroyed.
    EXPECT_EQ(device->Stats().itemsDrawn, 1u);
    EXPECT_TRUE(Near(Image::LoadFile(first).At(160, 90), 255, 0, 0));
    // With a blur of 0.9, blending in the red picture would leave mostly red here. Pure green
    // shows that each screenshot stands on its own.
    EXPECT_TRUE(Near(Image::LoadFile(second).At(160, 90), 0, 255, 0));
}

// Group alphas multiply down the hierarchy: 0.5 on the canvas times 0.5 on the panel gives 0.25,
// while the canvas alone answers 0.5. Objects are named by path, and both an unknown path and a
// missing one are answered with an error.
TEST(RenderCommands, AlphaAnswersTheEffectiveCanvasGroupAlpha)
{
    SceneFixture f;
    AutomationDriver driver(f.runtime);
    InstallRenderCommands(driver);
    ui::Canvas* canvas = MakeCanvas();
    canvas->gameObject()->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
    ui::Image* panel = MakeImage("Panel", canvas, Vec2(0.0f), Vec2(100.0f), Color::White());
    panel->gameObject()->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
    EXPECT_DOUBLE_EQ(driver.Handle(Json{{"cmd", "alpha"}, {"object", "Canvas/Panel"}})["alpha"].get<double>(),
                     0.25);
    EXPECT_DOUBLE_EQ(driver.Handle(Json{{"cmd", "alpha"}, {"object", "Canvas"}})["alpha"].get<double>(), 0.5);
    EXPECT_TRUE(driver.Handle(Json{{"cmd", "alpha"}, {"object", "Nowhere"}}).contains("error"));
    EXPECT_TRUE(driver.Handle(Json{{"cmd", "alpha"}}).contains("error"));
}

} // namespace scenetest
