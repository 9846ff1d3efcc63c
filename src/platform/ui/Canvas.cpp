/*
 * Works out how a UI layout maps onto the screen and keeps the UI system informed of which
 * canvases are enabled. Sizes are computed afresh on each call from the screen service and the
 * reference resolution, so a screen resize needs no notification here. Enabling adds the canvas to
 * the UI system and disabling removes it.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <fmt/format.h>

namespace eng::ui
{

void Canvas::SetReferenceResolution(const Vec2& resolution)
{
    // Written as a negated test so that NaN is refused too. It also keeps the divisors in
    // scaleFactor() at one or more.
    if (!(resolution.x >= 1.0f && resolution.y >= 1.0f))
    {
        Log::Error(fmt::format("Canvas '{}': reference resolution {}x{} refused", name(), resolution.x,
                               resolution.y));
        return;
    }
    mReferenceResolution = resolution;
}

void Canvas::SetSortOrder(int order)
{
    mSortOrder = order;
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->Service<UiSystem>().MarkCanvasOrderDirty();
}

Vec2 Canvas::screenSize() const
{
    Runtime* runtime = Runtime::CurrentOrNull();
    // Without a runtime the scale factor comes out as 1.
    if (runtime == nullptr) return mReferenceResolution;
    const ScreenState& screen = runtime->Service<ScreenState>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

float Canvas::scaleFactor() const
{
    Vec2 screen = screenSize();
    // With a 1920x1080 reference, a 3840x1080 screen gives sqrt(2 * 1), about 1.414, and a canvas
    // of about 2715x764 units, the same area as the reference.
    return std::sqrt((screen.x / mReferenceResolution.x) * (screen.y / mReferenceResolution.y));
}

Vec2 Canvas::canvasSize() const
{
    return screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const
{
    // The walk starts at the parent, so the canvas does not count itself.
    for (const Transform* t = gameObject()->transform()->parent(); t != nullptr; t = t->parent())
    {
        if (t->gameObject()->GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

void Canvas::OnEnable()
{
    Runtime::Current().Service<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable()
{
    if (Runtime* runtime = Runtime::CurrentOrNull())
        if (UiSystem* ui = runtime->FindService<UiSystem>()) ui->RemoveCanvas(this);
}

void Canvas::Bind(Binder<Canvas>& b)
{
    b.Property<Vec2>(
         "referenceResolution", [](const Canvas& c) { return c.referenceResolution(); },
         [](Canvas& c, const Vec2& v) { c.SetReferenceResolution(v); })
        .Property<int>(
            "sortOrder", [](const Canvas& c) { return c.sortOrder(); },
            [](Canvas& c, const int& v) { c.SetSortOrder(v); })
        .Property<float>("scaleFactor", [](const Canvas& c) { return c.scaleFactor(); });
}

REGISTER_CLASS(Canvas, Behaviour);

} // namespace eng::ui
