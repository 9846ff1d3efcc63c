/*
 * Computes the colour a graphic is drawn with from its own colour and the tint of the widget using
 * it. The tint is read on demand, so the stored colour is never altered by widget states.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace eng::ui
{

Color Graphic::DrawColor() const
{
    // With no tint source, or once it is destroyed, the plain colour is used.
    const Selectable* source = mTintSource.Get();
    return source != nullptr ? mColor * source->CurrentTint() : mColor;
}

void Graphic::SetTintSource(Selectable* source)
{
    mTintSource = source;
}

RectTransform* Graphic::rectTransform() const
{
    return GetComponent<RectTransform>();
}

void Graphic::Bind(Binder<Graphic>& b)
{
    b.Property<Color>(
         "color", [](const Graphic& g) { return g.color(); },
         [](Graphic& g, const Color& v) { g.SetColor(v); })
        .Property<bool>(
            "raycastTarget", [](const Graphic& g) { return g.raycastTarget(); },
            [](Graphic& g, const bool& v) { g.SetRaycastTarget(v); });
}

REGISTER_CLASS(Graphic, Behaviour);

} // namespace eng::ui
