#include "UiTestSupport.h"

// After the UI support, whose unqualified Image is the UI's.
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteFactory.h"

#include <gtest/gtest.h>

namespace uitest
{

// The renderer knows no UI: the canvases reach its frame through the source the UI layer
// registers, under the overlays a run adds, with the renderer's own sprites.
TEST(UiDrawList, TheRenderersFrameDrawsTheCanvasesUnderTheOverlays)
{
    UiFixture f;
    RenderSystem& render = f.runtime.Service<RenderSystem>();
    Canvas* canvas = f.MakeCanvas();
    ui::Image* panel = f.MakeRect("Panel", canvas, Vec2(0.5f), Vec2(0.5f), {300, 300}, {0, 0})
                           ->gameObject()
                           ->AddComponent<ui::Image>();
    panel->SetSprite(SpriteFactory::StandardSet().front().name);
    panel->SetColor({0.25f, 0.5f, 0.75f, 1.0f});
    render.AddOverlayDrawer(
        [](UiDrawList& ui, int width, int height)
        {
            UiQuad cover;
            cover.rect = Rect{0.0f, 0.0f, float(width), float(height)};
            ui.Add(cover);
        });

    RenderFrame frame;
    render.BuildFrame(frame);
    ASSERT_EQ(frame.ui.elements.size(), 2u);
    const auto& drawn = std::get<UiQuad>(frame.ui.elements[0]);
    EXPECT_EQ(drawn.color, panel->color());
    EXPECT_TRUE(drawn.texture) << "the canvas draws with the renderer's sprite table";
    EXPECT_EQ(std::get<UiQuad>(frame.ui.elements[1]).rect.width, float(render.device().Width()));

    panel->gameObject()->SetActive(false);
    render.BuildFrame(frame);
    EXPECT_EQ(frame.ui.elements.size(), 1u) << "only the overlay is left";
}

} // namespace uitest
