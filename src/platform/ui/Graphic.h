#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"

namespace eng::ui
{

class Selectable;
class RectTransform;

// Something the UI draws: an image, a raw image or a text label. A raycast target blocks
// pointers (and receives them for the widget it belongs to) wherever its rect is.
class Graphic : public Behaviour
{
public:
    const Color& color() const { return mColor; }
    void SetColor(const Color& color) { mColor = color; }
    bool raycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool value) { mRaycastTarget = value; }

    // The colour drawn: the own colour tinted by the state of the widget that uses this graphic
    // as its target (normal, pressed, disabled).
    Color DrawColor() const;
    // Set by a Selectable that takes this graphic as its target graphic.
    void SetTintSource(Selectable* source);

    RectTransform* rectTransform() const;

    static void Bind(Binder<Graphic>& b);

protected:
    Graphic() = default;

private:
    Color mColor = Color::White();
    bool mRaycastTarget = true;
    Ref<Selectable> mTintSource;
};

} // namespace eng::ui
