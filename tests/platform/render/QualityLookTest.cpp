// What each quality level changes in the picture and in the work: the sky behind the scene,
// fog and view distance, per-vertex lighting at Low, small far items left out, and cameras that
// draw into textures redrawn less often at Low.

#include "GLTestContext.h"

#include "platform/math/CameraMath.h"
#include "platform/math/Quaternion.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{

using rendertest::kHeight;
using rendertest::kWidth;

// The sum runs from 0 to 765, so the sun disc's threshold of 720 asks for an average of 240 per
// channel.
int Brightness(Image::Rgba c)
{
    return int(c.r) + int(c.g) + int(c.b);
}

// Builds an item for a box mesh whose sides are 1 and whose centre is the origin; the bounds match
// the model matrix only under that condition and because there is no rotation. A wall at x = -150
// with scale 300 gets bounds from x = -300 to 0.
DrawItem BoxAt(MeshHandle mesh, Vec3 position, Vec3 scale, Color color)
{
    DrawItem item;
    item.mesh = mesh;
    // The scale stands on the right, so a vertex is scaled first and moved afterwards; the other
    // way round, the position itself would be multiplied by the scale.
    item.model = glm::scale(glm::translate(Mat4(1.0f), position), scale);
    item.material.color = color;
    item.hasBounds = true;
    item.boundsMin = position - scale * 0.5f;
    item.boundsMax = position + scale * 0.5f;
    return item;
}

// Each test gets a new device and frame from this fixture, changes the frame to suit, then calls
// Draw and probes the result with At. The frame keeps its contents between Draw calls, so the
// levels compared in one test show the same scene.
class QualityLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RENDERTEST_REQUIRE_GL();
        device = GLRenderDevice::Create(kWidth, kHeight);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // device without checking it again.
        ASSERT_NE(device, nullptr);
        box = device->CreateMesh(Primitives::Box());
        // A dim ambient and no sun are the starting point; tests that read exact light levels set
        // their own values on top.
        frame.ambient = Color{0.2f, 0.2f, 0.2f, 1};
        frame.sun.enabled = false;
        frame.camera.clearColor = Color{1, 0, 1, 1}; // magenta: wherever it shows, nothing drew
    }

    // Finds the pixel that shows a world point by projecting it through the frame's camera. Only
    // the aspect is set here, so a test that gave the camera another field of view would probe the
    // wrong pixel. The point must lie in front of the camera and inside the picture: nothing is
    // clamped, and a viewport x of exactly 1 gives column kWidth, one past the last.
    Image::Rgba At(const Image& image, Vec3 world)
    {
        CameraProjection projection;
        projection.aspect = float(kWidth) / float(kHeight);
        const Vec3 p = WorldToViewportPoint(projection, frame.camera.position, frame.camera.rotation, world);
        return image.AtFromBottom(int(p.x * float(kWidth)), int(p.y * float(kHeight)));
    }

    // The level is set before rendering so that it governs this very frame. Stats read after this
    // call describe the same draw, which the item counts below depend on.
    Image Draw(int quality)
    {
        device->SetQualityLevel(quality);
        device->Render(frame);
        return device->ReadPixels();
    }

    std::unique_ptr<GLRenderDevice> device;
    MeshHandle box;
    RenderFrame frame;
};

} // namespace

TEST_F(QualityLookTest, TheSkyFillsOnlyWhatNothingCoversFromHazeToZenithWithTheSun)
{
    frame.sky.enabled = true;
    frame.sky.zenith = Color{0.1f, 0.2f, 0.9f, 1};
    frame.fog.enabled = true;
    frame.fog.color = Color{0.8f, 0.8f, 0.7f, 1}; // the haze
    frame.sun.enabled = true;
    // The direction is the way the light travels, hence the minus sign; the disc is looked for
    // along the unnegated vector further down.
    frame.sun.direction = -glm::normalize(Vec3(0.5f, 0.25f, 1.0f)); // up and to the right, ahead
    frame.sun.intensity = 0.0001f;                                  // there, but lighting nothing
    frame.items.push_back(BoxAt(box, {-1.5f, 0, 6}, Vec3(1.0f), Color{0, 1, 0, 1}));
    for (int quality = 0; quality < QualitySettings::kLevelCount; ++quality)
    {
        SCOPED_TRACE(quality);
        const Image image = Draw(quality);
        const Image::Rgba object = At(image, {-1.5f, 0, 6});
        // Ambient 0.2 on full green gives 51 with flat ambient and about 45 with the hemisphere's
        // 0.89, so 40 lies just under both.
        EXPECT_GT(object.g, 40);
        EXPECT_LT(object.r, 60) << "the box keeps its colour: the sky is drawn behind it";
        // This point is only about 0.03 degrees above the horizon, so the sky there is almost pure
        // haze: 0.8 × 255 = 204 red and 0.7 × 255 = 179 blue. The next point is about 18 degrees
        // up, far enough for the zenith colour to show.
        const Image::Rgba horizon = At(image, {-20, 0.3f, 500});
        const Image::Rgba high = At(image, {-20, 100, 300});
        EXPECT_NEAR(horizon.r, 204, 12);
        EXPECT_NEAR(horizon.b, 179, 12);
        EXPECT_LT(high.r, horizon.r) << "toward the zenith the sky leaves the haze";
        EXPECT_GT(high.b, horizon.b);
        const Image::Rgba sun = At(image, Vec3(0.5f, 0.25f, 1.0f) * 100.0f);
        EXPECT_GT(Brightness(sun), 720) << "the sun's disc";
        // Samples a coarse grid over the whole picture, since a gap in the sky could be anywhere
        // and not just at the probed points.
        for (int x = 0; x < kWidth; x += 16)
            for (int y = 0; y < kHeight; y += 16)
            {
                const Image::Rgba c = image.AtFromBottom(x, y);
                ASSERT_FALSE(c.r > 250 && c.g < 5 && c.b > 250)
                    << "the clear colour shows at " << x << "," << y;
            }
    }
}

TEST_F(QualityLookTest, ViewDistanceAndFogFollowTheQualityLevel)
{
    // Exponential fog that leaves a twentieth of the colour at 300 m; a white wall there and a
    // red one at 500 m seen past it on the right.
    frame.fog.enabled = true;
    frame.fog.mode = FogMode::Exponential;
    frame.fog.density = 0.01f;
    frame.fog.color = Color{0, 0, 1, 1};
    // The camera itself reaches past both walls, so a wall that goes missing was cut by the
    // quality level's view distance.
    frame.camera.farClip = 2000.0f;
    frame.items.push_back(BoxAt(box, {-150, 0, 300}, {300, 300, 1}, Color{1, 1, 1, 1}));
    frame.items.push_back(BoxAt(box, {250, 0, 500}, {300, 300, 1}, Color{1, 0, 0, 1}));
    // Full ambient replaces the fixture's dim one, so that what dims the walls is the fog and,
    // above Low, the hemisphere factor.
    frame.ambient = Color{1, 1, 1, 1};

    const Image low = Draw(0);
    // The fog has no red in it, so the red channel shows directly how much of the white wall is
    // left.
    EXPECT_LE(At(low, {-150, 0, 300}).r, 3) << "Low: linear fog, complete within its view distance";
    EXPECT_EQ(device->Stats().itemsDrawn, 1u) << "Low sees no further than its view distance";
    const Image::Rgba lowFar = At(low, {250, 0, 500});
    EXPECT_TRUE(lowFar.r > 250 && lowFar.b > 250) << "nothing drawn there at Low: the clear colour";

    const Image medium = Draw(1);
    // exp(-0.01 × 335 m) of the wall's colour, lit by the hemisphere's side-on 0.89.
    EXPECT_NEAR(At(medium, {-150, 0, 300}).r, 8, 3) << "Medium keeps the exponential fog";
    EXPECT_EQ(device->Stats().itemsDrawn, 2u) << "Medium sees further";
}

TEST_F(QualityLookTest, PerVertexLightingAtLowLightsAFaceAsPerPixelLightingDoes)
{
    frame.sun.enabled = true;
    // The light travels down and forward at 45 degrees, so it meets the face toward the camera
    // with a cosine of 0.7071.
    frame.sun.direction = Vec3(0, -1, 1);
    frame.sun.intensity = 0.6f;
    frame.items.push_back(BoxAt(box, {0, 0, 5}, Vec3(2.0f), Color{1, 0.5f, 0, 1}));
    const Image low = Draw(0);
    const Image medium = Draw(1);
    // The face toward the camera: flat ambient at Low, the hemisphere's side-on 0.89 of it above.
    const float sun = 0.6f * 0.7071f;
    // The colour's red is 1, so this channel is the light itself: (0.2 + 0.424) × 255 gives 159 at
    // Low, and (0.178 + 0.424) × 255 gives 154 at Medium.
    EXPECT_NEAR(At(low, {0, 0, 4}).r, int((0.2f + sun) * 255.0f + 0.5f), 3);
    EXPECT_NEAR(At(medium, {0, 0, 4}).r, int((0.2f * 0.89f + sun) * 255.0f + 0.5f), 3);
}

// Counts items on the null device, so it needs no GL context. A new frame for each case holds a
// single item, which makes the expected count 1 or 0.
TEST(QualityWork, SmallFarItemsAreLeftOutAtLowerLevels)
{
    NullRenderDevice device(1280, 720);
    const MeshHandle box = device.CreateMesh(Primitives::Box());
    struct Case
    {
        const char* what;
        Vec3 position;
        float size;
        bool low, medium, high; // drawn at each level
    };
    // The last two rows share the distance of 280 and differ only in size. The large box is drawn
    // at Low, so it is smallness at that distance, and not the view distance, that removes the
    // other one.
    const Case cases[] = {
        {"small and near", {0, 0, 40}, 0.5f, true, true, true},
        {"small beyond Low's reach", {0, 0, 150}, 0.5f, false, true, true},
        {"small beyond Medium's reach", {0, 0, 280}, 0.5f, false, false, true},
        {"large and far", {0, 0, 280}, 12.0f, true, true, true},
    };
    for (const Case& c : cases)
    {
        RenderFrame frame;
        frame.camera.farClip = 2000.0f;
        frame.items.push_back(BoxAt(box, c.position, Vec3(c.size), Color{1, 1, 1, 1}));
        // The order must follow the level numbers: 0 is Low, 1 is Medium, 2 is High.
        const bool expected[3] = {c.low, c.medium, c.high};
        for (int level = 0; level < 3; ++level)
        {
            device.SetQualityLevel(level);
            device.Render(frame);
            EXPECT_EQ(device.Stats().itemsDrawn, expected[level] ? 1u : 0u) << c.what << " at " << level;
        }
    }
}

TEST(QualityWork, TextureViewsRedrawEveryThirdFrameAtLowAndAfterAGap)
{
    NullRenderDevice device(1280, 720);
    RenderFrame frame;
    CameraDesc mirror;
    mirror.target = device.CreateRenderTexture(64, 32);
    frame.views.push_back(mirror);
    // Renders a run of frames and returns the number of views drawn in each: 2 when the mirror is
    // redrawn along with the main camera, 1 when it is left as it was.
    auto viewsOver = [&](int frames, bool gapFirst)
    {
        std::vector<uint32_t> drawn;
        for (int i = 0; i < frames; ++i)
        {
            // Set anew on each pass, so only the first frame of a run can count as following a gap
            // and the flag does not leak into later runs.
            frame.effects.restartHistory = gapFirst && i == 0;
            device.Render(frame);
            drawn.push_back(device.Stats().viewsDrawn);
        }
        return drawn;
    };
    device.SetQualityLevel(1);
    EXPECT_EQ(viewsOver(3, false), (std::vector<uint32_t>{2, 2, 2}));
    device.SetQualityLevel(0);
    const std::vector<uint32_t> low = viewsOver(6, false);
    // Six frames in a row hold exactly two turns of a three-frame cycle wherever the cycle stands,
    // so the test need not know which frames they are.
    EXPECT_EQ(std::count(low.begin(), low.end(), 2u), 2) << "two of six frames redraw the mirror";
    EXPECT_EQ(viewsOver(1, true), (std::vector<uint32_t>{2})) << "a frame after a gap redraws it";
}

TEST_F(QualityLookTest, ALongGroundTriangleIsFoggedByDistanceAtEveryLevel)
{
    // One quad 2 km across: its corners are far beyond the fog, the point below the camera is not.
    const MeshHandle ground = device->CreateMesh(Primitives::Plane(2000, 2000));
    frame.fog.enabled = true;
    frame.fog.start = 50.0f;
    frame.fog.end = 300.0f;
    frame.fog.color = Color{0, 0, 1, 1};
    frame.ambient = Color{1, 1, 1, 1};
    DrawItem item;
    item.mesh = ground;
    item.material.color = Color{1, 0, 0, 1};
    frame.items.push_back(item);
    frame.camera.position = Vec3(0, 2, 0);
    frame.camera.rotation = Quaternion::Euler(20, 0, 0);
    for (int quality = 0; quality < QualitySettings::kLevelCount; ++quality)
    {
        const Image image = Draw(quality);
        // The point is 2 m below and 8 m ahead, about 8.2 m away and well short of the fog's start
        // at 50 m, so it must stay pure red.
        const Image::Rgba near = At(image, {0, 0, 8});
        EXPECT_GT(near.r, 240) << "quality " << quality;
        EXPECT_LT(near.b, 10) << "quality " << quality;
    }
}
