#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng::ui
{

// A push button: a press released over the same button clicks it. Pointer down and up are
// raised too, for controls held while pressed (throttle, brake); a held button that is
// disabled, deactivated or made non-interactable raises its pointer-up at once.
class Button : public Selectable
{
public:
    Button();

    UiEvent onClick{"onClick"};
    UiEvent onPointerDown{"onPointerDown"};
    UiEvent onPointerUp{"onPointerUp"};

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    static void Bind(Binder<Button>& b);

protected:
    void OnPressCancelled() override;
};

} // namespace eng::ui
