/*
 * Draws the ad layer over the game and keeps pointers off the visible banner. BannerRect computes
 * the strip for both the hit test and the drawing, so the area that takes taps matches the area
 * painted. The two lambdas read the overlay's state when they are called, so nothing has to be
 * pushed here when a banner or an ad changes.
 */
#include "platform/ads/AdOverlayDrawing.h"

#include "platform/ads/AdOverlay.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

Rect BannerRect(const std::string& position, int width, int height)
{
    // Windows up to 720 high use scale 1, taller ones grow with the height. At 1920×1080 the scale
    // is 1.5, so the strip is 720×112.5 and starts at x = 600; "Top" puts its lower edge at 967.5.
    float scale = std::fmax(1.0f, static_cast<float>(height) / 720.0f);
    float w = 320.0f * scale * 1.5f;
    float h = 50.0f * scale * 1.5f;
    float x = (static_cast<float>(width) - w) * 0.5f;
    float y = 0.0f;
    // "Center" is compared whole because "BottomCenter" contains it too: that name matches no
    // branch here and keeps y = 0, the bottom edge.
    if (position.find("Top") != std::string::npos)
        y = static_cast<float>(height) - h;
    else if (position == "Center")
        y = (static_cast<float>(height) - h) * 0.5f;
    if (position.find("Left") != std::string::npos)
        x = 0.0f;
    else if (position.find("Right") != std::string::npos)
        x = static_cast<float>(width) - w;
    return Rect{x, y, w, h};
}

namespace
{

UiText Label(std::string text, const Rect& rect, float size, const Color& color)
{
    UiText label;
    label.text = std::move(text);
    label.rect = rect;
    label.fontSize = size;
    label.color = color;
    label.alignH = TextAlignH::Center;
    label.alignV = TextAlignV::Middle;
    return label;
}
} // namespace

void InstallAdDrawing(Runtime& runtime)
{
    // Both lambdas hold this reference, so the overlay must outlive the hit test and the drawer
    // installed below.
    AdOverlay& overlay = runtime.Service<AdOverlay>();
    // A tap on the banner is the banner's, never the game widget drawn beneath it.
    runtime.Service<ui::UiSystem>().SetOverlayHitTest(
        [&overlay](const Vec2& point)
        {
            const BannerState& banner = overlay.banner();
            return banner.visible &&
                   BannerRect(banner.position, Screen::width(), Screen::height()).Contains(point);
        });
    runtime.Service<RenderSystem>().AddOverlayDrawer(
        [&overlay](UiDrawList& ui, int width, int height)
        {
            const BannerState& banner = overlay.banner();
            if (banner.visible)
            {
                UiQuad strip;
                strip.rect = BannerRect(banner.position, width, height);
                strip.color = Color{0.96f, 0.96f, 0.93f, 1.0f};
                ui.Add(strip);
                ui.Add(Label(fmt::format("Ad · {}", banner.network), strip.rect, strip.rect.height * 0.4f,
                             Color{0.2f, 0.2f, 0.25f, 1.0f}));
            }
            if (const AdPresentation* ad = overlay.current())
            {
                UiQuad panel;
                panel.rect = Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
                panel.color = Color{0.05f, 0.05f, 0.07f, 1.0f};
                ui.Add(panel);
                float h = static_cast<float>(height);
                std::string title = fmt::format("{} {} ad", ad->network, AdKindName(ad->kind));
                ui.Add(Label(title, Rect{0.0f, h * 0.55f, static_cast<float>(width), h * 0.15f}, h * 0.07f,
                             Color{1.0f, 1.0f, 1.0f, 1.0f}));
                // Rounding up keeps the countdown from showing 0 while time remains: 0.4 s left
                // reads as 1.
                std::string hint =
                    ad->kind == AdKind::Rewarded
                        ? fmt::format("Reward in {:.0f} s — Esc skips", std::ceil(overlay.remainingSeconds()))
                        : fmt::format("Closes in {:.0f} s — Esc closes",
                                      std::ceil(overlay.remainingSeconds()));
                ui.Add(Label(hint, Rect{0.0f, h * 0.38f, static_cast<float>(width), h * 0.1f}, h * 0.04f,
                             Color{0.8f, 0.8f, 0.85f, 1.0f}));
            }
        });
}

} // namespace eng
