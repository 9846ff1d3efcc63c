/*
 * Draws small scenes through GLRenderDevice in a headless context and compares single pixels with
 * values worked out by hand or through WorldToViewportPoint. SetUp starts from darkness, with a
 * black background, no ambient light and no sun, so a test sees just what it adds to the shared
 * frame. Control runs from the edited frame through rendering and reading back to the pixel
 * checks, and to Stats, which describe the latest render. The frame persists between the draws of
 * one test, so lists must be cleared or replaced before the next case.
 */
#include "GLTestContext.h"

#include "platform/math/CameraMath.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteFactory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace eng;
using rendertest::Near;

namespace
{

using rendertest::kHeight;
using rendertest::kWidth;

class GLRenderDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: it makes the shared context current for the device created next.
        // Without a context its GTEST_SKIP returns from SetUp and GoogleTest leaves out the test
        // body, so the null device is not used.
        RENDERTEST_REQUIRE_GL();
        device = GLRenderDevice::Create(kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        device->SetQualityLevel(1);
        box = device->CreateMesh(Primitives::Box());
        frame.ambient = Color{0, 0, 0, 1};
        frame.sun.enabled = false;
        frame.camera.clearColor = Color{0, 0, 0, 1};
    }

    DrawItem Item(MeshHandle mesh, Vec3 position, Vec3 scale, Color color, bool unlit = false)
    {
        DrawItem item;
        item.mesh = mesh;
        // The scale applies before the translation, so position stays in world units whatever the
        // size. A 1 m box with scale 2 at z = 5 spans z from 4 to 6.
        item.model = glm::scale(glm::translate(Mat4(1.0f), position), scale);
        item.material.color = color;
        item.material.unlit = unlit;
        return item;
    }

    // Pixel at a viewport point (0..1 from the bottom-left).
    Image::Rgba AtViewport(const Image& image, float x, float y)
    {
        // Truncates to a whole pixel: 0.5 gives column 160 and row 90 in a 320 × 180 image. Both
        // coordinates must stay below 1, since 1.0 would name column 320, one past the last.
        return image.AtFromBottom(int(x * float(image.width)), int(y * float(image.height)));
    }

    Image Draw()
    {
        device->Render(frame);
        return device->ReadPixels();
    }

    std::unique_ptr<GLRenderDevice> device;
    MeshHandle box;
    RenderFrame frame;
};

} // namespace

TEST_F(GLRenderDeviceTest, KnownSceneRendersExpectedColours)
{
    // A red box 5 m ahead, lit head-on by a half-strength sun plus ambient 0.2, in front of a
    // far wall that linear fog hides completely; a half-transparent white panel over the box
    // and a yellow bar filled to one half.
    frame.sun = DirectionalLightDesc{};
    // The direction is the way the light travels, so +Z strikes the box face turned towards the
    // camera.
    frame.sun.direction = Vec3(0, 0, 1);
    frame.sun.intensity = 0.5f;
    frame.ambient = Color{0.2f, 0.2f, 0.2f, 1};
    frame.fog.enabled = true;
    frame.fog.start = 10.0f;
    frame.fog.end = 50.0f;
    frame.fog.color = Color{0.0f, 0.5f, 1.0f, 1};
    frame.items.push_back(Item(box, {0, 0, 5}, Vec3(2.0f), Color{1, 0, 0, 1}));
    // At 100 m the wall lies past the fog end of 50 m and shows pure fog colour, (0, 0.5, 1) or
    // (0, 128, 255). The box ends at 6 m, before the fog start of 10 m, and keeps its own colour.
    frame.items.push_back(Item(box, {0, 0, 100}, {400, 400, 1}, Color{1, 1, 1, 1}));
    UiQuad panel;
    panel.rect = Rect{165, 60, 30, 30};
    panel.color = Color{1, 1, 1, 0.5f};
    frame.ui.Add(panel);
    UiQuad bar;
    bar.rect = Rect{20, 140, 100, 20};
    bar.color = Color{1, 1, 0, 1};
    bar.fillMethod = UiFillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    frame.ui.Add(bar);

    const Image image = Draw();
    ASSERT_EQ(image.width, kWidth);
    // box: 0.2 ambient (side on, so 0.89 of it with the hemisphere) + 0.5 × 1 lit
    EXPECT_TRUE(Near(image.AtFromBottom(140, 110), 173, 0, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(10, 10), 0, 128, 255)); // far wall: all fog
    EXPECT_TRUE(Near(image.AtFromBottom(300, 100), 0, 128, 255));
    // Half white over the red of 173 gives 127.5 + 86.5 = 214, inside the tolerance of 3 around
    // 217. Green and blue get the white half alone, 128.
    EXPECT_TRUE(Near(image.AtFromBottom(180, 75), 217, 128, 128)); // panel blended over the box
    EXPECT_TRUE(Near(image.AtFromBottom(25, 150), 255, 255, 0));   // filled half of the bar
    // The bar spans x from 20 to 120, so its filled half ends at 70; the samples at 65 and 75
    // bracket that edge.
    EXPECT_TRUE(Near(image.AtFromBottom(65, 150), 255, 255, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(75, 150), 0, 128, 255)); // unfilled half shows the scene
    EXPECT_TRUE(Near(image.AtFromBottom(115, 150), 0, 128, 255));
    EXPECT_EQ(image.AtFromBottom(140, 110).a, 255);
    // The box and the wall; the two UI quads are not counted here.
    EXPECT_EQ(device->Stats().itemsDrawn, 2u);
}

TEST_F(GLRenderDeviceTest, FillMethodsTable)
{
    struct Case
    {
        const char* name;
        UiFillMethod method;
        int origin;
        float amount;
        bool clockwise;
        float coveredX, coveredY, clearX, clearY; // fractions of the quad
    };
    // The origin picks the edge where filling starts: 1 is right or top for the straight fills,
    // while for the radial one 0 is the bottom and 2 the top. In the first row a quarter from the
    // right fills x from 175 to 200, so the sample near 190 is white and the one near 160 black.
    // Clockwise from the bottom runs up the left side, which is why the last row expects the left
    // half.
    const std::vector<Case> cases = {
        {"horizontal from the right", UiFillMethod::Horizontal, 1, 0.25f, true, 0.9f, 0.5f, 0.6f, 0.5f},
        {"vertical from the bottom", UiFillMethod::Vertical, 0, 0.5f, true, 0.5f, 0.2f, 0.5f, 0.8f},
        {"vertical from the top", UiFillMethod::Vertical, 1, 0.5f, true, 0.5f, 0.8f, 0.5f, 0.2f},
        {"radial from the top, clockwise, a quarter", UiFillMethod::Radial360, 2, 0.25f, true, 0.8f, 0.8f,
         0.2f, 0.8f},
        {"radial from the top, counter-clockwise", UiFillMethod::Radial360, 2, 0.25f, false, 0.2f, 0.8f, 0.8f,
         0.8f},
        {"radial from the bottom, half", UiFillMethod::Radial360, 0, 0.5f, true, 0.2f, 0.5f, 0.8f, 0.5f},
    };
    // Without a camera the background is black, so an unfilled part reads as (0, 0, 0).
    frame.hasCamera = false;
    for (const Case& c : cases)
    {
        // Without this the quads of earlier cases would still be drawn and could cover the point
        // that must stay clear.
        frame.ui.Clear();
        UiQuad quad;
        quad.rect = Rect{100, 40, 100, 100};
        quad.fillMethod = c.method;
        quad.fillOrigin = c.origin;
        quad.fillAmount = c.amount;
        quad.fillClockwise = c.clockwise;
        frame.ui.Add(quad);
        const Image image = Draw();
        EXPECT_TRUE(
            Near(image.AtFromBottom(100 + int(c.coveredX * 100), 40 + int(c.coveredY * 100)), 255, 255, 255))
            << c.name;
        EXPECT_TRUE(Near(image.AtFromBottom(100 + int(c.clearX * 100), 40 + int(c.clearY * 100)), 0, 0, 0))
            << c.name;
    }
}

TEST_F(GLRenderDeviceTest, ProjectionAgreesWithCameraMath)
{
    const MeshHandle marker = box;
    frame.camera.position = Vec3(1.0f, 2.0f, -3.0f);
    frame.camera.rotation = Quaternion::Euler(8.0f, 15.0f, 0.0f); // a little down and to the right
    frame.camera.fieldOfView = 50.0f;
    CameraProjection projection;
    projection.fieldOfView = 50.0f;
    projection.aspect = float(kWidth) / float(kHeight);
    projection.nearClip = frame.camera.nearClip;
    projection.farClip = frame.camera.farClip;

    for (const Vec3 point : {Vec3(3.0f, 1.5f, 6.0f), Vec3(-1.0f, 0.0f, 9.0f), Vec3(5.0f, 3.0f, 8.0f)})
    {
        frame.items.clear();
        // The marker is tiny, so the centre of its pixels lies close to the projection of its own
        // centre. It is unlit because the fixture's frame has no light to show it by.
        frame.items.push_back(Item(marker, point, Vec3(0.12f), Color{1, 1, 1, 1}, true));
        const Image image = Draw();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (image.AtFromBottom(x, y).r > 128)
                {
                    // A pixel's centre lies half a pixel from its lower corner, so the average is
                    // comparable with viewport fractions times the image size.
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n += 1;
                }
        ASSERT_GT(n, 0) << "marker not visible";
        // The reference comes from the camera maths alone, using the same field of view, aspect
        // and clip distances as the frame. A flipped axis or a wrong rotation order on either side
        // would move the marker by more than the one pixel allowed.
        const Vec3 expected =
            WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, point);
        EXPECT_NEAR(sx / n, expected.x * kWidth, 1.0);
        EXPECT_NEAR(sy / n, expected.y * kHeight, 1.0);
    }
}

TEST_F(GLRenderDeviceTest, CameraViewportRectConfinesTheSceneAndItsAspect)
{
    frame.camera.viewport = Rect{0.0f, 0.0f, 0.5f, 1.0f}; // left half of the window
    frame.camera.clearColor = Color{0, 0, 1, 1};
    const Vec3 point(0.8f, 0.3f, 6.0f);
    frame.items.push_back(Item(box, point, Vec3(0.15f), Color{1, 1, 1, 1}, true));
    const Image image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(5, 5), 0, 0, 255));
    // The clear colour stops at the rect's edge: column 315 is in the right half and stays black.
    EXPECT_TRUE(Near(image.AtFromBottom(kWidth - 5, 5), 0, 0, 0));
    // Inside the rect, projection uses the rect's own aspect (160 × 180 pixels here).
    CameraProjection projection;
    // 160 / 180 is about 0.89, against 1.78 for the whole window; the wider aspect would pull the
    // marker towards the rect's centre.
    projection.aspect = (kWidth * 0.5f) / kHeight;
    const Vec3 v = WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, point);
    // The projected point is a fraction of the rect, so x is scaled by 160 rather than 320. No
    // offset is added because the rect starts at the window's corner.
    EXPECT_TRUE(Near(image.AtFromBottom(int(v.x * kWidth * 0.5f), int(v.y * kHeight)), 255, 255, 255));
}

TEST_F(GLRenderDeviceTest, FrontFacesAreTheClockwiseOnesSeenFromOutside)
{
    const MeshHandle plane = device->CreateMesh(Primitives::Plane(4, 4));
    struct Case
    {
        const char* name;
        float cameraY;
        float pitch;
        bool visible;
    };
    // Positive pitch looks down. Both cameras have the plane in the middle of the view, so its
    // absence from below can come only from the back face being dropped.
    for (const Case c :
         {Case{"above, looking down", 5.0f, 90.0f, true}, Case{"below, looking up", -5.0f, -90.0f, false}})
    {
        frame.items.clear();
        frame.items.push_back(Item(plane, {0, 0, 0}, Vec3(1.0f), Color{0, 1, 0, 1}, true));
        frame.camera.position = Vec3(0, c.cameraY, 0);
        frame.camera.rotation = Quaternion::Euler(c.pitch, 0, 0);
        const Image image = Draw();
        // A dropped plane leaves the black clear colour, hence green 0.
        EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 0, c.visible ? 255 : 0, 0)) << c.name;
    }
}

TEST_F(GLRenderDeviceTest, ShadowsOnlyAtHighQuality)
{
    const MeshHandle ground = device->CreateMesh(Primitives::Plane(40, 40));
    frame.sun = DirectionalLightDesc{};
    frame.sun.direction = Vec3(1, -1, 0); // shadow falls 1 m toward +X per metre of height
    frame.sun.shadowStrength = 1.0f;
    frame.ambient = Color{0.2f, 0.2f, 0.2f, 1};
    frame.items.push_back(Item(ground, {0, 0, 0}, Vec3(1.0f), Color{1, 1, 1, 1}));
    frame.items.push_back(Item(box, {0, 2, 0}, Vec3(1.0f), Color{1, 1, 1, 1}));
    frame.camera.position = Vec3(0, 15, 0);
    frame.camera.rotation = Quaternion::Euler(90, 0, 0);
    CameraProjection projection;
    projection.aspect = float(kWidth) / float(kHeight);
    // The box centre is 2 m above the ground, so its shadow is centred on x = 2. From 15 m up, the
    // box itself hides the ground only to about x = 0.6 and leaves that point in view.
    const Vec3 inShadow =
        WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, {2, 0, 0});
    // This point lies on the side the light comes from, so it stays lit at both quality levels.
    const Vec3 open =
        WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, {-4, 0, 2});

    // The same frame is drawn at both levels, so a difference at the shadow point can come only
    // from the quality setting.
    device->SetQualityLevel(1);
    const Image flat = Draw();
    EXPECT_FALSE(device->Stats().shadowPass);
    device->SetQualityLevel(2);
    const Image shadowed = Draw();
    EXPECT_TRUE(device->Stats().shadowPass);

    // 51 from the ambient plus 180.3 from the sun gives 231 after rounding. The ground faces
    // straight up, so it takes the full ambient, unlike the side of a box.
    const int lit = int(0.2f * 255 + 0.7071f * 255 + 0.5f); // ambient + sun at 45°
    EXPECT_TRUE(Near(AtViewport(flat, inShadow.x, inShadow.y), lit, lit, lit));
    EXPECT_TRUE(Near(AtViewport(shadowed, inShadow.x, inShadow.y), 51, 51, 51)); // ambient only
    EXPECT_TRUE(Near(AtViewport(shadowed, open.x, open.y), lit, lit, lit));
}

TEST_F(GLRenderDeviceTest, PointLightsReachTheirRangeAndNoFurther)
{
    const MeshHandle ground = device->CreateMesh(Primitives::Plane(40, 40));
    frame.items.push_back(Item(ground, {0, 0, 0}, Vec3(1.0f), Color{1, 1, 1, 1}));
    frame.camera.position = Vec3(0, 10, 0);
    frame.camera.rotation = Quaternion::Euler(90, 0, 0);
    // The lamp hangs half a metre above the ground at x = -3. With ambient and sun both off, a
    // non-black ground pixel must owe its colour to it.
    frame.pointLights.push_back(PointLightDesc{{-3, 0.5f, 0}, {1, 0, 0, 1}, 2.0f, 2.0f});
    CameraProjection projection;
    projection.aspect = float(kWidth) / float(kHeight);
    auto at = [&](const Image& image, Vec3 world)
    {
        const Vec3 v = WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, world);
        return AtViewport(image, v.x, v.y);
    };
    const Image image = Draw();
    EXPECT_GT(at(image, {-3, 0, 0}).r, 200);
    // The point is about 3.04 m from the lamp: 3 m along the ground and 0.5 m up.
    EXPECT_TRUE(Near(at(image, {-3, 0, 3}), 0, 0, 0)); // beyond the 2 m range
    EXPECT_TRUE(Near(at(image, {3, 0, 0}), 0, 0, 0));
    EXPECT_EQ(device->Stats().pointLightsUsed, 1u);
}

TEST_F(GLRenderDeviceTest, DynamicMeshWithVertexAlphaUpdatesInPlace)
{
    // Builds a strip of half-metre quads that starts at x = -1 and grows to the right, so two
    // quads end at x = 0 and four at x = 1. Each quad has its own four vertices, and its indices
    // run clockwise as seen from the camera, which makes it front-facing.
    auto strip = [](int quads, Color colour)
    {
        MeshData m;
        for (int i = 0; i < quads; ++i)
        {
            const float x = -1.0f + float(i) * 0.5f;
            const uint32_t b = uint32_t(m.positions.size());
            m.positions.insert(m.positions.end(),
                               {{x, -1, 0}, {x, 1, 0}, {x + 0.5f, 1, 0}, {x + 0.5f, -1, 0}});
            m.colors.insert(m.colors.end(), 4, colour);
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        return m;
    };
    frame.camera.clearColor = Color{0, 0, 1, 1};
    const MeshHandle skid = device->CreateMesh(strip(2, Color{1, 0, 0, 1}), MeshUsage::Dynamic);
    DrawItem item = Item(skid, {0, 0, 3}, Vec3(1.0f), Color{1, 1, 1, 1}, true);
    item.material.useVertexColors = true;
    // Without blending, the vertex alpha of 0.5 used further down would not let the blue
    // background through.
    item.material.transparent = true;
    frame.items.push_back(item);

    Image image = Draw();
    // Quad 0 covers x in [-1, -0.5] at 3 m: left of centre.
    const Vec3 left = WorldToViewportPoint(CameraProjection{60.0f, float(kWidth) / kHeight, 0.3f, 1000.0f},
                                           Vec3(0.0f), Quaternion::Identity(), {-0.75f, 0, 3});
    // This point falls in the third quad, x from 0 to 0.5. The two-quad strip does not reach it,
    // so it shows the background first and the strip after the update.
    const Vec3 right = WorldToViewportPoint(CameraProjection{60.0f, float(kWidth) / kHeight, 0.3f, 1000.0f},
                                            Vec3(0.0f), Quaternion::Identity(), {0.25f, 0, 3});
    EXPECT_TRUE(Near(AtViewport(image, left.x, left.y), 255, 0, 0));
    EXPECT_TRUE(Near(AtViewport(image, right.x, right.y), 0, 0, 255));

    // Going from 8 to 16 vertices must fit the buffers made at creation, so the reallocation count
    // stays 0. Half green over blue gives (0, 128, 128).
    ASSERT_TRUE(device->UpdateMesh(skid, strip(4, Color{0, 1, 0, 0.5f}))); // fades out, grows to the right
    EXPECT_EQ(device->GetMeshInfo(skid)->reallocations, 0u);
    image = Draw();
    EXPECT_TRUE(Near(AtViewport(image, left.x, left.y), 0, 128, 128));
    EXPECT_TRUE(Near(AtViewport(image, right.x, right.y), 0, 128, 128));

    // 160 vertices exceed that room, so the buffers are replaced once. The handle stays valid, and
    // the item in the frame draws the new contents unchanged.
    ASSERT_TRUE(device->UpdateMesh(skid, strip(40, Color{1, 1, 1, 1})));
    EXPECT_EQ(device->GetMeshInfo(skid)->reallocations, 1u);
    image = Draw();
    EXPECT_TRUE(Near(AtViewport(image, right.x, right.y), 255, 255, 255));
}

TEST_F(GLRenderDeviceTest, MotionBlurKeepsPartOfThePreviousFrame)
{
    frame.effects.motionBlurAmount = 0.5f;
    // Draws one frame with a red box and one without it, and returns the centre of the second.
    // What is left of the red there can come only from the frame before.
    auto run = [&](bool blur)
    {
        frame.effects.motionBlur = blur;
        frame.items.assign(1, Item(box, {0, 0, 3}, Vec3(1.0f), Color{1, 0, 0, 1}, true));
        Draw();
        frame.items.clear();
        return AtViewport(Draw(), 0.5f, 0.5f);
    };
    EXPECT_TRUE(Near(run(false), 0, 0, 0));
    // The empty frame contributes 0.5 × 0 and the kept one 0.5 × 255, which gives 128.
    EXPECT_TRUE(Near(run(true), 128, 0, 0));
    EXPECT_TRUE(device->Stats().motionBlur);
    // Switching it off and on again starts from a clean history.
    frame.effects.motionBlur = false;
    frame.items.assign(1, Item(box, {0, 0, 3}, Vec3(1.0f), Color{1, 0, 0, 1}, true));
    Draw();
    frame.items.clear();
    frame.effects.motionBlur = true;
    // The red frame was drawn with blur off, so it must not have entered the history. A stale
    // history would show red here.
    EXPECT_TRUE(Near(AtViewport(Draw(), 0.5f, 0.5f), 0, 0, 0));
}

TEST_F(GLRenderDeviceTest, LowQualityRendersAtReducedResolutionIntoAFullSizeImage)
{
    device->SetQualityLevel(0);
    frame.items.push_back(Item(box, {0, 0, 3}, Vec3(1.0f), Color{0, 1, 0, 1}, true));
    const Image image = Draw();
    // 192 × 108 is 0.6 of the window in each direction; the image read back still has the window's
    // size.
    EXPECT_EQ(device->Stats().sceneWidth, 192);
    EXPECT_EQ(device->Stats().sceneHeight, 108);
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 0, 255, 0));
    // Column 16 lies well beside the box, so an image that was stretched wrongly or filled by the
    // box would fail here.
    EXPECT_TRUE(Near(AtViewport(image, 0.05f, 0.5f), 0, 0, 0));
}

TEST_F(GLRenderDeviceTest, ParticlesFaceTheCameraAndRespectTheBudget)
{
    // The larger tolerance in these checks allows for the dot's soft falloff, which can already
    // lower the value slightly at the sampled pixel.
    frame.particles.push_back(ParticleDesc{{0, 0, 5}, 1.5f, 0.0f, {1, 1, 0, 1}, {}, false});
    Image image = Draw();
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 255, 255, 0, 20)); // soft dot, opaque at its centre
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.9f), 0, 0, 0));

    // Halfway into linear fog: blended ones take half the fog colour, additive ones half fade.
    frame.fog.enabled = true;
    frame.fog.start = 0.0f;
    frame.fog.end = 10.0f;
    frame.fog.color = Color{0, 0, 1, 1};
    image = Draw();
    // At 5 m of a fog running from 0 to 10 the factor is 0.5: half of (255, 255, 0) plus half of
    // (0, 0, 255) gives (128, 128, 128).
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 128, 128, 128, 20));
    frame.particles[0].additive = true;
    image = Draw();
    // Blue stays 0 because an additive particle only loses strength in fog; adding the fog colour
    // as well would brighten the background behind it.
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 128, 128, 0, 20));
    frame.fog.enabled = false;

    device->SetQualityLevel(0);
    // Over budget, the nearest are kept: a far blue one must give way to near ones.
    frame.particles.clear();
    frame.particles.push_back(ParticleDesc{{0, 0, 50}, 30.0f, 0.0f, {0, 0, 1, 1}, {}, false});
    // Fills the whole budget with particles about 20.6 m away, nearer than the blue one at 50 m,
    // so exactly one is over. They sit far off to the left, outside the view, so the centre is
    // black only if the blue one was dropped.
    for (int i = 0; i < QualitySettings::ForLevel(0).particleBudget; ++i)
        frame.particles.push_back(ParticleDesc{{-20, 0, 5}, 0.1f, 0.0f, {1, 1, 1, 1}, {}, false});
    image = Draw();
    EXPECT_EQ(device->Stats().particlesDropped, 1u);
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 0, 0, 0));
}

TEST_F(GLRenderDeviceTest, UiQuadsRotateCounterClockwiseAndClip)
{
    frame.hasCamera = false;
    UiQuad bar;
    bar.rect = Rect{160, 85, 60, 10}; // from the pivot to the right
    bar.pivot = Vec2(160, 90);
    // Turning about (160, 90) moves the bar from x 160 to 220 into y 90 to 150. The sample at
    // (160, 40) would be white after a clockwise turn, and (200, 90) with no turn at all.
    bar.rotation = 90.0f;
    frame.ui.Add(bar);
    Image image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(160, 140), 255, 255, 255)); // now points up
    EXPECT_TRUE(Near(image.AtFromBottom(160, 40), 0, 0, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(200, 90), 0, 0, 0));

    frame.ui.Clear();
    UiQuad clipped;
    clipped.rect = Rect{0, 0, 320, 180};
    clipped.clip = true;
    // The quad covers the whole window, but only x 100 to 120 and y 50 to 70 may show; the black
    // samples lie 10 pixels to the right of that and above it.
    clipped.clipRect = Rect{100, 50, 20, 20};
    frame.ui.Add(clipped);
    image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(110, 60), 255, 255, 255));
    EXPECT_TRUE(Near(image.AtFromBottom(130, 60), 0, 0, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(110, 80), 0, 0, 0));
}

TEST_F(GLRenderDeviceTest, TexturedAndNineSlicedQuadsKeepTheirOrientationAndCorners)
{
    frame.hasCamera = false;
    Image twoTone(2, 2);
    // Image rows count from the top, while the UI rects and AtFromBottom count from the bottom.
    twoTone.Set(0, 0, {255, 0, 0, 255}); // top row red
    twoTone.Set(1, 0, {255, 0, 0, 255});
    twoTone.Set(0, 1, {0, 0, 255, 255}); // bottom row blue
    twoTone.Set(1, 1, {0, 0, 255, 255});
    UiQuad quad;
    quad.rect = Rect{10, 10, 40, 40};
    quad.texture = device->CreateTexture(twoTone, {TextureFilter::Nearest, TextureWrap::Clamp, false});
    frame.ui.Add(quad);

    const SpriteImage panel = SpriteFactory::RoundedPanel(64, 16.0f);
    UiQuad sliced;
    sliced.rect = Rect{100, 20, 200, 100};
    sliced.texture = device->CreateTexture(panel.image);
    sliced.sliceBorder = panel.border;
    // The border is measured in texture pixels, so the size is needed to turn it into texture
    // coordinates.
    sliced.textureSize = Vec2(64.0f);
    frame.ui.Add(sliced);

    // The same panel packed among other sprites: uv rect plus the atlas size.
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Build(SpriteFactory::StandardSet()));
    const SpriteAtlas::Entry* packed = atlas.Find("panel");
    ASSERT_NE(packed, nullptr);
    UiQuad fromAtlas = sliced;
    fromAtlas.rect = Rect{100, 125, 200, 50};
    fromAtlas.texture = device->CreateTexture(atlas.GetImage());
    fromAtlas.uv = packed->uv;
    // The uv rect is a fraction of the whole atlas, so the atlas size belongs here. The panel's
    // own 64 would put the slice lines in the wrong place.
    fromAtlas.textureSize = Vec2(float(atlas.GetImage().width), float(atlas.GetImage().height));
    frame.ui.Add(fromAtlas);

    Image image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(30, 45), 255, 0, 0)); // image top at the quad's top
    EXPECT_TRUE(Near(image.AtFromBottom(30, 15), 0, 0, 255));
    // Both versions must pass the same checks, which ties the packed sprite to the stand-alone
    // one; they differ only in height, 100 and 50.
    for (int y0 : {20, 125})
    {
        const int h = y0 == 20 ? 100 : 50;
        EXPECT_TRUE(Near(image.AtFromBottom(101, y0 + 1), 0, 0, 0)) << y0;     // rounded corner stays clear
        EXPECT_TRUE(Near(image.AtFromBottom(298, y0 + h - 2), 0, 0, 0)) << y0; // and the opposite one
        EXPECT_TRUE(Near(image.AtFromBottom(101, y0 + h / 2), 255, 255, 255))
            << y0; // straight edge is filled
        EXPECT_TRUE(Near(image.AtFromBottom(200, y0 + h / 2), 255, 255, 255)) << y0;
    }
    // One plain quad plus nine pieces for each of the two sliced panels: 1 + 9 + 9.
    EXPECT_EQ(device->Stats().uiQuads, 19u);

    // Refreshing a texture of the same size in place, then with a new size.
    twoTone.Set(0, 0, {0, 255, 0, 255});
    twoTone.Set(1, 0, {0, 255, 0, 255});
    ASSERT_TRUE(device->UpdateTexture(quad.texture, twoTone));
    image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(30, 45), 0, 255, 0));
    EXPECT_TRUE(Near(image.AtFromBottom(30, 15), 0, 0, 255));
    Image white(3, 1);
    for (int x = 0; x < 3; ++x)
        white.Set(x, 0, {255, 255, 255, 255});
    // A 3 × 1 image replaces the 2 × 2 one under the same handle, so the quad already in the frame
    // needs no change.
    ASSERT_TRUE(device->UpdateTexture(quad.texture, white));
    image = Draw();
    EXPECT_TRUE(Near(image.AtFromBottom(30, 15), 255, 255, 255));
}

TEST_F(GLRenderDeviceTest, TextDrawsInsideItsRectAndToastsOnTop)
{
    frame.hasCamera = false;
    UiText text;
    text.text = "Привет ñ";
    text.fontSize = 40.0f;
    text.color = Color{1, 1, 0, 1};
    text.rect = Rect{20, 100, 280, 60};
    text.alignH = TextAlignH::Center;
    text.alignV = TextAlignV::Middle;
    frame.ui.Add(text);
    Image image = Draw();
    int inside = 0, outside = 0;
    int minX = kWidth, maxX = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Image::Rgba p = image.AtFromBottom(x, y);
            // Skips the black background and the faint edges of glyphs, so the counts and extents
            // cover solid ink only.
            if (p.r < 128) continue;
            EXPECT_GT(p.g, 100); // yellow, not some other colour
            const bool in = x >= 20 && x < 300 && y >= 100 && y < 160;
            (in ? inside : outside)++;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // The rect runs from 20 to 300, so its middle is 160. The few pixels allowed are for glyph
    // shapes that do not fill their advance evenly.
    EXPECT_NEAR((minX + maxX) * 0.5, 160.0, 4.0);
    // Six Cyrillic letters and the ñ; the space is not counted. A byte-wise reading of the UTF-8
    // text would give a higher number.
    EXPECT_EQ(device->Stats().glyphs, 7u);

    frame.ui.Clear();
    // A white background makes the dark toast panel stand out.
    frame.camera.clearColor = Color{1, 1, 1, 1};
    frame.hasCamera = true;
    frame.toasts.push_back({"Progress saved", 1.0f});
    image = Draw();
    int dark = 0;
    for (int y = 18; y < 31; ++y)
        for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x)
            dark += image.AtFromBottom(x, y).r < 100 ? 1 : 0;
    // The window searched holds 40 × 13 = 520 pixels; asking for 200 leaves room for those covered
    // by the lettering.
    EXPECT_GT(dark, 200); // the panel behind the toast's text, low in the middle
    EXPECT_TRUE(Near(image.AtFromBottom(5, 5), 255, 255, 255));
}

TEST_F(GLRenderDeviceTest, ScreenshotPngDecodesToTheSamePixels)
{
    frame.items.push_back(Item(box, {0, 0, 3}, Vec3(1.0f), Color{0.2f, 0.6f, 1.0f, 1}, true));
    device->Render(frame);
    const Image expected = device->ReadPixels();
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(device->SavePng(path));
    const Image decoded = Image::LoadFile(path);
    // Removed before the checks, so a failing assertion below does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(decoded.width, kWidth);
    ASSERT_EQ(decoded.height, kHeight);
    // Exact equality is fair because PNG is lossless and nothing is rendered between ReadPixels
    // and SavePng.
    EXPECT_EQ(decoded.pixels, expected.pixels);
    EXPECT_TRUE(Near(AtViewport(decoded, 0.5f, 0.5f), 51, 153, 255));

    // A path that cannot be written or read is reported by the return value, false or an empty
    // image.
    EXPECT_FALSE(device->SavePng("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(Image::LoadFile("/nonexistent-dir/shot.png").Empty());
}

TEST_F(GLRenderDeviceTest, AWideStaticMeshDrawsOnlyTheCellsInView)
{
    // A 1 m box 3 m ahead and a 20 m one 400 m to the right in one static mesh: the camera
    // sees the first only.
    const MeshData unit = Primitives::Box();
    MeshData wide;
    for (const auto& [offset, size] : {std::pair{Vec3(0, 0, 3), 1.0f}, std::pair{Vec3(400, 0, 3), 20.0f}})
    {
        // The second box's indices must point past the vertices already added, so the base is
        // taken before its positions go in. Normals are copied as they are, since a uniform scale
        // and a shift leave their directions alone.
        const uint32_t base = uint32_t(wide.positions.size());
        for (const Vec3& p : unit.positions)
            wide.positions.push_back(p * size + offset);
        wide.normals.insert(wide.normals.end(), unit.normals.begin(), unit.normals.end());
        for (uint32_t i : unit.indices)
            wide.indices.push_back(base + i);
    }
    DrawItem item = Item(device->CreateMesh(wide), Vec3(0.0f), Vec3(1.0f), Color{0, 1, 0, 1}, true);
    item.hasBounds = true;
    // These bounds enclose both boxes: the large one reaches x = 410, y = ±10 and z from -7 to 13.
    // They overlap the view in both draws, so rejecting the item as a whole could not lower the
    // triangle count.
    item.boundsMin = Vec3(-0.5f, -10.0f, -7.0f);
    item.boundsMax = Vec3(410.0f, 10.0f, 13.0f);
    frame.items.push_back(item);
    const Image image = Draw();
    // One box's worth of triangles although the mesh holds two.
    EXPECT_EQ(device->Stats().triangles, unit.TriangleCount());
    EXPECT_TRUE(Near(AtViewport(image, 0.5f, 0.5f), 0, 255, 0));
    EXPECT_TRUE(Near(AtViewport(image, 0.05f, 0.5f), 0, 0, 0));

    // Turned towards the second box, that one is drawn.
    frame.camera.rotation = Quaternion::Euler(0.0f, glm::degrees(std::atan2(400.0f, 3.0f)), 0.0f);
    // The yaw is atan2(400, 3), about 89.6 degrees, which points the camera at the second box's
    // centre and leaves the first far to the side.
    const Image turned = Draw();
    EXPECT_EQ(device->Stats().triangles, unit.TriangleCount());
    // Both boxes have the same number of triangles, so the count alone cannot tell which one was
    // drawn; the green centre shows that it is the box now ahead.
    EXPECT_TRUE(Near(AtViewport(turned, 0.5f, 0.5f), 0, 255, 0));
}
