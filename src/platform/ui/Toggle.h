#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng::ui
{

// An on/off switch flipped by a click; its check-mark graphic is enabled while it is on.
class Toggle : public Selectable
{
public:
    Toggle();

    UiEventT<bool> onValueChanged{"onValueChanged"};

    bool isOn() const { return mIsOn; }
    void SetIsOn(bool on); // raises onValueChanged on a change
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return mGraphic.Get(); }
    void SetGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEventData& data) override;

    static void Bind(Binder<Toggle>& b);

private:
    void Apply(bool on, bool notify);

    bool mIsOn = true;
    Ref<Graphic> mGraphic;
};

} // namespace eng::ui
