/*
 * Checks that ads are drawn over the game by sorting the quads of a built render frame into
 * full-window covers and bottom strips, without comparing pixels. One runtime passes through three
 * states, first no ad, then a banner, then a banner with a full-screen ad, and a frame is built
 * and counted in each.
 */
#include "platform/ads/AdOverlayDrawing.h"
#include "platform/ads/AdOverlay.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{
// Quads that cover the whole window, and banner-sized quads at the bottom edge.
std::pair<int, int> CoverAndBottomStrips(const RenderFrame& frame, int width, int height)
{
    int cover = 0;
    int bottom = 0;
    for (const UiElement& element : frame.ui.elements)
    {
        const UiQuad* quad = std::get_if<UiQuad>(&element);
        if (quad == nullptr) continue;
        // Covers are sorted out first, so a quad counts once at most. In a window 720 high, a quad
        // that starts at y = 0 is a strip if it is lower than 180; one that fits neither test is
        // ignored.
        if (quad->rect.width >= static_cast<float>(width) && quad->rect.height >= static_cast<float>(height))
            ++cover;
        else if (quad->rect.y == 0.0f && quad->rect.height < static_cast<float>(height) / 4)
            ++bottom;
    }
    return {cover, bottom};
}
} // namespace

TEST(AdOverlayDrawing, BannerStripAndFullScreenAdAreDrawnOverTheGame)
{
    Runtime runtime;
    // The scene builds nothing, so the counts start at zero and every quad found later comes from
    // the ads.
    runtime.scenes().AddToBuild("Empty", [](SceneBuild&) {});
    runtime.scenes().LoadScene(0);
    runtime.Step(1.0f / 60.0f);
    InstallAdDrawing(runtime);
    AdOverlay& overlay = runtime.Service<AdOverlay>();
    RenderSystem& render = runtime.Service<RenderSystem>();
    int w = render.device().Width();
    int h = render.device().Height();

    RenderFrame frame;
    render.BuildFrame(frame);
    EXPECT_EQ(CoverAndBottomStrips(frame, w, h), std::make_pair(0, 0));

    overlay.banner() = BannerState{"admob", "Bottom", true};
    // Starting from an empty frame keeps the elements of the previous build out of the count.
    frame = RenderFrame{};
    render.BuildFrame(frame);
    EXPECT_EQ(CoverAndBottomStrips(frame, w, h), std::make_pair(0, 1));

    AdPresentation ad;
    ad.network = "admob";
    ad.kind = AdKind::Interstitial;
    ad.seconds = 3.0f;
    ASSERT_TRUE(overlay.Present(ad));
    runtime.Step(1.0f / 60.0f); // up at the end of this frame
    frame = RenderFrame{};
    render.BuildFrame(frame);
    // The banner is still set while the full-screen ad is up, so both are drawn.
    EXPECT_EQ(CoverAndBottomStrips(frame, w, h), std::make_pair(1, 1));
}
