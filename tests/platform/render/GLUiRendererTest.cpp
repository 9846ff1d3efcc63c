// The UI pass skips what cannot change a pixel and draws each batch with the cheapest program
// that fits it; the pixels must be the very ones the general program draws.

// The UI support first: its unqualified Image is the UI's.
#include "../ui/UiTestSupport.h"

#include "GLTestContext.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/TextureCoverage.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiDrawListBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace eng;

namespace
{

using rendertest::kHeight;
using rendertest::kWidth;

// Googletest builds a fresh fixture for each test, so no texture, element or setting leaks from
// one test to the next. A test fills frame.ui first and then draws that one frame, once or several
// times, through the helpers.
class GLUiRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RENDERTEST_REQUIRE_GL();
        device = GLRenderDevice::Create(kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        // With the camera off the frame holds nothing but UI elements, so the pixels read back
        // come from the UI pass and not from a scene.
        frame.hasCamera = false;
    }

    // Sets the savings on each call, so the result does not depend on how the frame was drawn
    // before. The frame itself is left alone, which lets a test draw the same elements both ways.
    eng::Image Draw(bool savings)
    {
        device->Ui().SetSavings(savings);
        device->Render(frame);
        return device->ReadPixels();
    }

    // Puts the element alone in the list, so the count that comes back belongs to it. The counter
    // describes the last render and has to be read after Render. A text counts one quad for each
    // glyph drawn.
    uint32_t QuadsSent(const UiElement& element)
    {
        frame.ui.Clear();
        frame.ui.elements.push_back(element);
        device->Ui().SetSavings(true);
        device->Render(frame);
        return device->Ui().Drawn().quads;
    }

    std::unique_ptr<GLRenderDevice> device;
    RenderFrame frame;
};

// The other fields keep their defaults; a test sets texture, fill, rotation or clip on the
// returned quad.
UiQuad Quad(Rect rect, Color color)
{
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    return quad;
}

UiText Label(const char* text, Rect rect, Color color)
{
    UiText run;
    run.text = text;
    run.rect = rect;
    run.fontSize = 30.0f;
    run.color = color;
    return run;
}

} // namespace

// One frame holds an element for each way through the UI pass, and is drawn first with the savings
// off and then with them on.
TEST_F(GLUiRendererTest, EveryKindOfElementDrawsTheSamePixelsAsTheGeneralProgram)
{
    const SpriteImage panel = SpriteFactory::RoundedPanel(64, 16.0f);
    const TextureHandle panelTexture = device->CreateTexture(panel.image);
    // Fills the whole target, so the translucent elements that follow blend over a known opaque
    // colour.
    frame.ui.Add(Quad({0, 0, 320, 180}, {0.3f, 0.4f, 0.5f, 1.0f})); // plain, opaque
    UiQuad textured = Quad({10, 10, 90, 70}, {1.0f, 0.8f, 0.6f, 0.7f});
    textured.texture = panelTexture;
    frame.ui.Add(textured);
    // Starts as a copy, so texture and tint match the stretched quad and only the slicing differs.
    UiQuad sliced = textured;
    sliced.rect = {110, 10, 200, 60};
    sliced.sliceBorder = panel.border;
    sliced.textureSize = Vec2(64.0f);
    frame.ui.Add(sliced);
    UiQuad radial = Quad({10, 90, 80, 80}, {1.0f, 0.2f, 0.1f, 0.9f});
    radial.texture = panelTexture;
    radial.fillMethod = UiFillMethod::Radial360;
    radial.fillOrigin = 2;
    radial.fillAmount = 0.3f;
    frame.ui.Add(radial);
    UiQuad full = Quad({100, 90, 60, 30}, {0.1f, 1.0f, 0.1f, 0.5f});
    full.fillMethod = UiFillMethod::Horizontal;
    full.fillAmount = 1.0f; // masks nothing
    frame.ui.Add(full);
    // An alpha of 1.4 lies outside the usual range, so both programs have to treat the excess
    // alike.
    UiQuad turned = Quad({200, 120, 80, 12}, {1.0f, 1.0f, 1.0f, 1.4f}); // a pressed tint over 1
    turned.rotation = 30.0f;
    // The pivot is the middle of the left edge: y 120 plus half the height of 12 gives 126.
    turned.pivot = Vec2(200, 126);
    frame.ui.Add(turned);
    UiQuad hidden = Quad({0, 0, 320, 180}, {1, 0, 0, 0}); // alpha 0 over everything
    frame.ui.Add(hidden);
    // The quad spans x 150 to 250 and y 80 to 180, and the clip rect leaves x 160 to 190 and y 100
    // to 130. It has to be cut, not dropped.
    UiQuad clipped = Quad({150, 80, 100, 100}, {0, 0, 1, 0.6f});
    clipped.clip = true;
    clipped.clipRect = Rect{160, 100, 30, 30};
    frame.ui.Add(clipped);
    frame.ui.Add(Quad({400, 10, 50, 50}, {1, 1, 0, 1})); // off the target
    frame.ui.Add(Label("Ride 42", {170, 130, 150, 40}, {1, 1, 0.2f, 0.8f}));
    frame.ui.Add(Label("gone", {10, 130, 150, 40}, {1, 1, 1, 0}));

    const eng::Image general = Draw(false);
    const eng::Image cheap = Draw(true);
    // The loop below indexes both pictures by one counter, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(general.pixels.size(), cheap.pixels.size());
    // A channel exactly half-way between two levels (0.5 of 255) may round either way in the
    // two programs on some targets' formats; anything more is a different colour.
    size_t differing = 0;
    // Counts channel bytes, not pixels: 127 against 128 passes, 127 against 129 counts as one.
    for (size_t i = 0; i < general.pixels.size(); ++i)
        differing += std::abs(int(general.pixels[i]) - int(cheap.pixels[i])) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes that differ by more than a level between the two ways of drawing";
}

// A texture refilled with other pixels, in place or at a new size, is drawn by what it holds
// now, never by the grid of what it held before.
TEST_F(GLUiRendererTest, ARefilledTextureDrawsWhatItHoldsNow)
{
    // Left as constructed; the check on the quad count below relies on such an image being fully
    // transparent.
    eng::Image clear(64, 64);
    eng::Image red(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            red.Set(x, y, {255, 0, 0, 255});
    eng::Image bigRed(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            bigRed.Set(x, y, {255, 0, 0, 255});
    // Covers x 100 to 164 and y 50 to 114 counted from the bottom, so the pixel read at (130, 80)
    // lies well inside.
    UiQuad quad = Quad({100, 50, 64, 64}, {1, 1, 1, 1});
    quad.texture = device->CreateTexture(clear);
    frame.ui.Add(quad);
    EXPECT_EQ(Draw(true).AtFromBottom(130, 80).r, 0);
    // Reads the counter left by the Draw just above, so the two lines must stay in this order.
    EXPECT_EQ(device->Ui().Drawn().quads, 0u) << "nothing of a clear texture is drawn";
    // The handle stays the same, so the quad already in the frame shows the new pixels. If the old
    // coverage were still used, the quad would be dropped as empty and the red channel would stay
    // 0.
    ASSERT_TRUE(device->UpdateTexture(quad.texture, red));
    EXPECT_EQ(Draw(true).AtFromBottom(130, 80).r, 255) << "refilled in place";
    ASSERT_TRUE(device->UpdateTexture(quad.texture, clear));
    EXPECT_EQ(Draw(true).AtFromBottom(130, 80).r, 0);
    // The texture grows from 64 to 96 texels a side while the quad keeps its size on the target,
    // which comes from its rect.
    ASSERT_TRUE(device->UpdateTexture(quad.texture, bigRed));
    EXPECT_EQ(Draw(true).AtFromBottom(130, 80).r, 255) << "refilled at a new size";
}

// A cell is judged by its own 8 x 8 texels and those one texel beyond, since a filtered sample
// near its border reads them too.
TEST(TextureCoverage, CellsKnowWhatTheTexelsASampleCanReachHold)
{
    // 64 x 64: clear, with an opaque white block in texels 16..47 and one grey texel at (8, 8).
    eng::Image image(64, 64);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            image.Set(x, y, {255, 255, 255, 255});
    // Set counts y from the top and the grid counts rows from the bottom. Texel y 8 is in the
    // second row of cells from the top, which is row 6 of 0 to 7.
    image.Set(8, 8, {128, 128, 128, 255});
    const std::optional<TextureCoverage> grid = TextureCoverage::Of(image, {});
    ASSERT_TRUE(grid.has_value());
    ASSERT_EQ(grid->columns(), 8); // cells of 8 texels
    // U takes a cell boundary, not a cell: boundary 8 is the right edge of the last column.
    EXPECT_EQ(grid->U(8), 1.0f);
    using Cell = TextureCoverage::Cell;
    struct Case
    {
        const char* name;
        int column, row; // row 0 is the image's bottom
        Cell cell;
    };
    // Traced along row 3: column 3 holds texels 24 to 31 and reaches 23 to 32, all white. Column 2
    // reaches clear texel 15, and column 1 reaches white texel 16. Column 0 stops at texel 8,
    // which is clear there.
    const Case cases[] = {
        {"far from anything", 7, 0, Cell::Empty},
        {"inside the white block", 3, 3, Cell::White},
        {"on the block's edge, reaching the clear rim", 2, 3, Cell::Mixed},
        {"outside the block, reaching it within a texel", 1, 3, Cell::Mixed},
        {"beyond that reach", 0, 3, Cell::Empty},
        {"the grey texel's own cell", 1, 6, Cell::Mixed},
        {"beside the grey texel's cell, within a texel", 0, 6, Cell::Mixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->At(c.column, c.row), c.cell) << c.name;

    // Where the grid would not hold for how the texture is sampled, or would not pay.
    TextureOptions repeat;
    repeat.wrap = TextureWrap::Repeat;
    TextureOptions mipmapped;
    // Smaller mip levels average texels from a wider area than the one texel of reach the cells
    // allow for.
    mipmapped.mipmaps = true;
    // Alpha 255 keeps each cell from being empty, and zero green and blue keep it from being
    // white. The red ramp ends at 63 * 4 = 252, so it does not wrap.
    eng::Image opaque(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            opaque.Set(x, y, {uint8_t(x * 4), 0, 0, 255});
    EXPECT_FALSE(TextureCoverage::Of(image, repeat).has_value()) << "repeating";
    EXPECT_FALSE(TextureCoverage::Of(image, mipmapped).has_value()) << "mipmapped";
    EXPECT_FALSE(TextureCoverage::Of(eng::Image(8, 8), {}).has_value()) << "too small";
    EXPECT_FALSE(TextureCoverage::Of(eng::Image(1024, 64), {}).has_value()) << "too large";
    EXPECT_FALSE(TextureCoverage::Of(opaque, {}).has_value()) << "no empty or white cell";
}

// Each case is drawn alone and judged by the number of quads sent, which also shows that faint or
// partly visible elements are not dropped.
TEST_F(GLUiRendererTest, OnlyElementsThatCanChangeAPixelAreSent)
{
    UiQuad clippedAway = Quad({10, 10, 50, 50}, {1, 1, 1, 1});
    clippedAway.clip = true;
    clippedAway.clipRect = Rect{100, 100, 40, 40};
    // Inherits the clip rect; the new rect ends at 110 on both axes and so overlaps the clip by 10
    // x 10.
    UiQuad partlyClipped = clippedAway;
    partlyClipped.rect = {90, 90, 20, 20};
    UiQuad emptyFill = Quad({10, 10, 50, 50}, {1, 1, 1, 1});
    emptyFill.fillMethod = UiFillMethod::Vertical;
    emptyFill.fillAmount = 0.0f;
    // Unturned it spans x 330 to 390. Half a turn about x 330 maps that to 270 to 330, so the part
    // up to 320 is on the target and the bounds must be tested after rotation.
    UiQuad turnedOnto = Quad({330, 80, 60, 10}, {1, 1, 1, 1}); // off the right edge, turned back onto it
    turnedOnto.rotation = 180.0f;
    turnedOnto.pivot = Vec2(330, 85);
    struct Case
    {
        const char* name;
        UiElement element;
        // Quads expected at the GPU: one for a plain quad, one a glyph for text, so "abc" gives 3.
        uint32_t sent;
    };
    const Case cases[] = {
        {"alpha 0", Quad({10, 10, 50, 50}, {1, 1, 1, 0}), 0},
        {"fading", Quad({10, 10, 50, 50}, {1, 1, 1, 0.02f}), 1},
        {"zero width", Quad({10, 10, 0, 50}, {1, 1, 1, 1}), 0},
        {"off the left edge", Quad({-60, 10, 50, 50}, {1, 1, 1, 1}), 0},
        {"off the top edge", Quad({10, 180, 50, 50}, {1, 1, 1, 1}), 0},
        {"partly on the target", Quad({300, 170, 50, 50}, {1, 1, 1, 1}), 1},
        {"turned back onto the target", turnedOnto, 1},
        {"outside its clip rect", clippedAway, 0},
        {"partly inside its clip rect", partlyClipped, 1},
        {"filled to nothing", emptyFill, 0},
        {"invisible text", Label("abc", {10, 10, 200, 40}, {1, 1, 1, 0}), 0},
        {"fading text", Label("abc", {10, 10, 200, 40}, {1, 1, 1, 0.1f}), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuadsSent(c.element), c.sent) << c.name;
}

namespace uitest
{

// A panel hidden by its canvas group (alpha 0) costs no pixels; one fading in still shows.
TEST(UiDrawList, AHiddenGroupSendsNothingToTheGpuAndAFadingOneStillDraws)
{
    RENDERTEST_REQUIRE_GL();
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* group = f.MakeRect("Group", canvas, Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
    // The alpha is set on the parent while the panel's own colour stays opaque white, so a change
    // in the picture has to come through the group.
    auto* fade = group->gameObject()->AddComponent<CanvasGroup>();
    f.MakeRect("Panel", group, Vec2(0.5f), Vec2(0.5f), {400, 400}, {0, 0})
        ->gameObject()
        ->AddComponent<ui::Image>()
        ->SetColor(Color{1, 1, 1, 1});
    auto device = GLRenderDevice::Create(1280, 720);
    ASSERT_NE(device, nullptr);
    RenderFrame frame;
    frame.hasCamera = false;
    for (const float alpha : {0.0f, 0.25f})
    {
        fade->SetAlpha(alpha);
        // The frame is reused for both alphas, so its list is emptied before it is built again.
        frame.ui.Clear();
        BuildUiDrawList(f.runtime.Service<UiSystem>(), nullptr, frame.ui);
        device->Render(frame);
        const eng::Image image = device->ReadPixels();
        EXPECT_EQ(device->Ui().Drawn().quads, alpha > 0.0f ? 1u : 0u) << alpha;
        // White at alpha 0.25 over black gives 63.75; the tolerance leaves room for rounding to 63
        // or 64.
        EXPECT_NEAR(image.AtFromBottom(640, 360).r, alpha * 255.0f, 1.5f) << alpha;
    }
}

} // namespace uitest
