/*
 * Passes a Selectable's press and release on to listeners as events after the base class has
 * handled them, and raises the click event only while the button is interactable.
 */
#include "platform/ui/Button.h"

#include "platform/engine/Registry.h"

namespace eng::ui
{

Button::Button()
{
    onClick.SetOwner(this);
    onPointerDown.SetOwner(this);
    onPointerUp.SetOwner(this);
}

void Button::OnPointerDown(const PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& data)
{
    Selectable::OnPointerUp(data);
    onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData& data)
{
    (void)data;
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPressCancelled()
{
    // A cancelled press ends with pointer-up and no click.
    onPointerUp.Invoke();
}

void Button::Bind(Binder<Button>& b)
{
    (void)b;
}

REGISTER_CLASS(Button, Selectable);

} // namespace eng::ui
