/*
 * Keeps an on/off state and the enabled flag of its mark graphic in step, whether the change comes
 * from code, a binding or a click.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/Registry.h"
#include "platform/ui/Graphic.h"

namespace eng::ui
{

Toggle::Toggle()
{
    onValueChanged.SetOwner(this);
}

void Toggle::Apply(bool on, bool notify)
{
    bool changed = on != mIsOn;
    mIsOn = on;
    // Done even without a change of state, which repairs a mark that was enabled or disabled
    // elsewhere.
    if (Graphic* mark = mGraphic.Get()) mark->SetEnabled(on);
    // Listeners run last, with the state and the mark already updated.
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on)
{
    Apply(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Apply(on, false);
}

void Toggle::SetGraphic(Graphic* graphic)
{
    mGraphic = graphic;
    // A newly assigned mark takes on the current state at once instead of waiting for the next
    // flip.
    if (graphic != nullptr) graphic->SetEnabled(mIsOn);
}

void Toggle::OnPointerClick(const PointerEventData& data)
{
    (void)data;
    if (IsInteractable()) SetIsOn(!mIsOn);
}

void Toggle::Bind(Binder<Toggle>& b)
{
    b.Property<bool>(
        "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, const bool& v) { t.SetIsOn(v); });
}

REGISTER_CLASS(Toggle, Selectable);

} // namespace eng::ui
