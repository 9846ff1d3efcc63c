/*
 * Exercises the render device that needs no GPU, through its resource calls and the statistics it
 * keeps for a frame. Meshes and textures are created, updated and destroyed by handle, and bad
 * data has to be refused without harming what is stored. Frames are then rendered at several
 * quality levels and judged by Stats, which is filled in by Render and so has to be read after it.
 * Strip supplies meshes of a chosen size for the capacity checks.
 */
#include "platform/render/NullRenderDevice.h"
#include "platform/engine/Log.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace
{

// Four vertices and six indices a quad, with no normals or uvs. The half alpha is there to be
// found again after the updates.
MeshData Strip(int quads)
{
    MeshData m;
    for (int i = 0; i < quads; ++i)
    {
        const float x = float(i);
        const uint32_t base = uint32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 0, 0}});
        m.colors.insert(m.colors.end(), 4, Color{0, 0, 0, 0.5f});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

} // namespace

TEST(NullRenderDevice, RefusesBadResourcesAndKeepsWhatIsStored)
{
    NullRenderDevice device;
    // Marks the present end of the log, so that messages from earlier tests cannot satisfy the
    // searches below.
    const uint64_t before = Log::LastNumber();
    MeshData broken = Primitives::Box();
    // The box has 24 vertices, so index 1000 points past them.
    broken.indices.back() = 1000;
    EXPECT_FALSE(device.CreateMesh(broken));
    EXPECT_TRUE(Log::Contains("CreateMesh refused", before));

    const MeshHandle box = device.CreateMesh(Primitives::Box());
    ASSERT_TRUE(box);
    EXPECT_FALSE(device.UpdateMesh(box, broken));
    EXPECT_TRUE(Log::Contains("mesh kept as it was", before));
    EXPECT_EQ(device.GetMeshData(box)->VertexCount(), 24u);
    // A refused update is not counted.
    EXPECT_EQ(device.GetMeshInfo(box)->updates, 0u);
    EXPECT_FALSE(device.UpdateMesh(MeshHandle{999}, Primitives::Box()));

    Image wrong(4, 4);
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes, so 10 do not match its size.
    wrong.pixels.resize(10);
    EXPECT_FALSE(device.CreateTexture(wrong));
    EXPECT_FALSE(device.CreateTexture(Image(0, 5)));
    const TextureHandle tex = device.CreateTexture(Image(4, 2));
    ASSERT_TRUE(tex);
    EXPECT_FALSE(device.UpdateTexture(tex, wrong));
    EXPECT_EQ(device.GetTextureInfo(tex)->width, 4);
    // A good update may change the size; the handle stays and the texture count remains 1.
    EXPECT_TRUE(device.UpdateTexture(tex, Image(8, 8)));
    EXPECT_EQ(device.GetTextureImage(tex)->width, 8);
    EXPECT_EQ(device.TextureCount(), 1u);
    device.DestroyTexture(tex);
    EXPECT_EQ(device.TextureCount(), 0u);
    EXPECT_EQ(device.GetTextureInfo(tex), nullptr);
}

TEST(NullRenderDevice, DynamicMeshUpdatesInPlaceWhileItFits)
{
    NullRenderDevice device;
    const MeshHandle trail = device.CreateMesh(Strip(2), MeshUsage::Dynamic);
    // Fetched once and read again after each update, so the device must keep this record in place
    // and current while the mesh lives.
    const MeshInfo* info = device.GetMeshInfo(trail);
    ASSERT_NE(info, nullptr);
    // The device picks the spare room itself. Two quads need 8 vertices, and the loop expects 5
    // quads, or 20 vertices, to fit as well.
    const size_t capacity = info->vertexCapacity;
    ASSERT_GE(capacity, 8u);

    // Shrinking and regrowing within the capacity never reallocates.
    for (int quads : {1, 3, 5, int(capacity / 4)})
    {
        ASSERT_TRUE(device.UpdateMesh(trail, Strip(quads)));
        EXPECT_EQ(info->reallocations, 0u) << quads;
        EXPECT_EQ(info->vertexCapacity, capacity);
        // The count follows the data in use while the capacity stays; the last size, capacity / 4
        // quads, fills it exactly.
        EXPECT_EQ(info->vertexCount, size_t(quads) * 4);
    }
    // One quad more than fits, which forces the first reallocation.
    ASSERT_TRUE(device.UpdateMesh(trail, Strip(int(capacity / 4) + 1)));
    EXPECT_EQ(info->reallocations, 1u);
    EXPECT_GE(info->vertexCapacity, 2 * capacity); // grows geometrically
    // Four updates in the loop and the one that grew the mesh.
    EXPECT_EQ(info->updates, 5u);
    EXPECT_FLOAT_EQ(device.GetMeshData(trail)->colors[0].a, 0.5f);

    // A static mesh is sized exactly.
    const MeshHandle fixed = device.CreateMesh(Strip(2));
    EXPECT_EQ(device.GetMeshInfo(fixed)->vertexCapacity, 8u);
    device.UpdateMesh(fixed, Strip(1));
    // One quad fits in the room for two, so shrinking keeps the storage.
    EXPECT_EQ(device.GetMeshInfo(fixed)->reallocations, 0u);
}

TEST(NullRenderDevice, QualityLevelsAndFrameStatistics)
{
    const QualitySettings low = QualitySettings::ForLevel(0), high = QualitySettings::ForLevel(2);
    EXPECT_LT(low.resolutionScale, 1.0f);
    EXPECT_FALSE(low.shadows);
    EXPECT_TRUE(high.shadows);
    EXPECT_LT(low.particleBudget, QualitySettings::ForLevel(1).particleBudget);
    EXPECT_LT(QualitySettings::ForLevel(1).particleBudget, high.particleBudget);
    // Levels outside 0 to 2 are clamped to the nearest one.
    EXPECT_EQ(QualitySettings::ForLevel(-3).level, 0);
    EXPECT_EQ(QualitySettings::ForLevel(9).level, 2);

    NullRenderDevice device(1280, 720);
    const MeshHandle box = device.CreateMesh(Primitives::Box());
    const MeshHandle gone = device.CreateMesh(Primitives::Box());
    // The handle stays in use by an item below, which has to be skipped and counted as such.
    device.DestroyMesh(gone);

    RenderFrame frame;
    frame.items.push_back(DrawItem{box, {}, Mat4(1.0f), true, true});
    frame.items.push_back(DrawItem{gone, {}, Mat4(1.0f), true, true});
    DrawItem glass{box, {}, Mat4(1.0f), true, true};
    glass.material.transparent = true;
    frame.items.push_back(glass);
    // More than the highest budget of 1000, so each level has to drop some.
    frame.particles.resize(1200);
    // More than the 8 lights a frame uses, as the statistics below show.
    frame.pointLights.resize(11);
    UiQuad panel;
    panel.rect = Rect{0, 0, 100, 50};
    // A border on all four sides cuts the panel into 3 x 3 pieces, hence 9 quads.
    panel.sliceBorder = Vec4(8.0f);
    panel.textureSize = Vec2(32.0f);
    frame.ui.Add(panel);
    UiText label;
    label.text = "Go Go";
    label.rect = Rect{0, 0, 300, 60};
    frame.ui.Add(label);
    frame.toasts.push_back({"Saved", 1.0f});

    struct Case
    {
        int level;
        int sceneWidth;
        uint32_t particles;
        bool shadows;
    };
    // Level 0 draws the scene at 0.6 of the width, 1280 * 0.6 = 768. At that level 150 particles
    // are drawn and 1200 - 150 = 1050 dropped.
    for (const Case c : {Case{0, 768, 150, false}, Case{1, 1280, 400, false}, Case{2, 1280, 1000, true}})
    {
        device.SetQualityLevel(c.level);
        device.Render(frame);
        const RenderStats& s = device.Stats();
        EXPECT_EQ(s.sceneWidth, c.sceneWidth) << c.level;
        EXPECT_EQ(s.particlesDrawn, c.particles) << c.level;
        EXPECT_EQ(s.particlesDropped, 1200u - c.particles) << c.level;
        EXPECT_EQ(s.shadowPass, c.shadows) << c.level;
    }
    const RenderStats& s = device.Stats();
    // The frame count adds up over the three renders, while the figures after it describe the last
    // frame alone.
    EXPECT_EQ(s.frames, 3u);
    EXPECT_EQ(s.itemsDrawn, 2u);
    EXPECT_EQ(s.itemsSkipped, 1u);
    EXPECT_EQ(s.transparentItems, 1u);
    // Two drawn boxes of 12 triangles each; the transparent one counts and the destroyed one does
    // not.
    EXPECT_EQ(s.triangles, 24u);
    EXPECT_EQ(s.pointLightsUsed, 8u);
    EXPECT_EQ(s.uiQuads, 9u + 9u); // the sliced panel and the toast's panel
    EXPECT_EQ(s.textRuns, 2u);
    // "Go Go" has four glyphs, as the space draws none, and the toast's "Saved" has five.
    EXPECT_EQ(s.glyphs, 4u + 5u);
    // The kept frame is the one handed in, with the skipped item still in it.
    EXPECT_EQ(device.LastFrame().items.size(), 3u);
    EXPECT_EQ(device.LastFrame().toasts[0].text, "Saved");

    frame.camera.clearColor = Color{1, 0, 0, 1};
    device.Render(frame);
    const Image image = device.ReadPixels();
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.At(5, 5).r, 255);
    EXPECT_EQ(image.At(5, 5).g, 0);
}

TEST(NullRenderDevice, LowResolutionScaleTakesValuesInRangeAndKeepsTheLastGoodOne)
{
    NullRenderDevice device(1000, 500);
    device.SetQualityLevel(0);
    struct Case
    {
        float scale;
        int sceneWidth; // after this call
    };
    // The cases run in order on one device: 0.2, 1.5 and NaN are refused and leave the 0.8 set
    // before them, so the width stays 800.
    const Case cases[] = {{0.8f, 800},          {0.2f, 800}, {1.5f, 800},
                          {std::nanf(""), 800}, {0.5f, 500}, {1.0f, 1000}};
    for (const Case& c : cases)
    {
        device.SetLowResolutionScale(c.scale);
        // The scene width is worked out while rendering, so a new scale shows only after a frame,
        // even an empty one.
        device.Render(RenderFrame{});
        EXPECT_EQ(device.Stats().sceneWidth, c.sceneWidth) << c.scale;
    }
    // The other levels keep their own scale; back at Low the chosen one holds.
    device.SetQualityLevel(1);
    // Set while level 1 is active: the width stays 1000 now, and becomes 1000 * 0.7 = 700 once
    // level 0 is back.
    device.SetLowResolutionScale(0.7f);
    device.Render(RenderFrame{});
    EXPECT_EQ(device.Stats().sceneWidth, 1000);
    device.SetQualityLevel(0);
    device.Render(RenderFrame{});
    EXPECT_EQ(device.Stats().sceneWidth, 700);
}
