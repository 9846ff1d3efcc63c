/*
 * Keeps the interactable and pressed state of a widget and turns it into a tint for its target
 * graphic. The graphic holds a link back to this object as its tint source, so setting, replacing
 * and destroying must keep both ends matched.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace eng::ui
{

void Selectable::SetInteractable(bool value)
{
    mInteractable = value;
    if (!value && mPressed)
    {
        // Cleared before the hook runs, so an override that asks isPressed() already gets false.
        mPressed = false;
        OnPressCancelled();
    }
}

bool Selectable::IsInteractable() const
{
    return mInteractable && isActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    // The old graphic is released first, otherwise two graphics would take their tint from this
    // widget. Passing the same graphic again works too, as the link is restored below.
    if (Graphic* old = mTargetGraphic.Get()) old->SetTintSource(nullptr);
    mTargetGraphic = graphic;
    if (graphic != nullptr) graphic->SetTintSource(this);
}

Color Selectable::CurrentTint() const
{
    // Disabled is tested before pressed, so a widget that loses interactability through a canvas
    // group while held shows the disabled colour.
    Color tint =
        !IsInteractable() ? mColors.disabledColor : (mPressed ? mColors.pressedColor : mColors.normalColor);
    return tint * mColors.colorMultiplier;
}

void Selectable::OnPointerDown(const PointerEventData& data)
{
    (void)data;
    mPressed = true;
}

void Selectable::OnPointerUp(const PointerEventData& data)
{
    (void)data;
    mPressed = false;
}

void Selectable::Awake()
{
    // A target set before Awake is kept; the graphic on the same object is only a fallback.
    if (mTargetGraphic.Get() == nullptr)
    {
        if (Graphic* own = GetComponent<Graphic>()) SetTargetGraphic(own);
    }
}

void Selectable::OnDisable()
{
    // A hold-to-press control that vanishes mid-press must not stay held.
    if (mPressed)
    {
        mPressed = false;
        OnPressCancelled();
    }
}

void Selectable::OnDestroy()
{
    // The graphic may outlive this widget, so its link back has to be cut here.
    if (Graphic* graphic = mTargetGraphic.Get()) graphic->SetTintSource(nullptr);
}

void Selectable::Bind(Binder<Selectable>& b)
{
    b.Property<bool>(
         "interactable", [](const Selectable& s) { return s.interactable(); },
         [](Selectable& s, const bool& v) { s.SetInteractable(v); })
        .Property<bool>("isPressed", [](const Selectable& s) { return s.isPressed(); });
}

REGISTER_CLASS(Selectable, Behaviour);

} // namespace eng::ui
