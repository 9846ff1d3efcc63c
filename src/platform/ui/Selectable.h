#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"

namespace eng::ui
{

class Graphic;

// Tints of a widget's target graphic by state; the graphic's own colour is multiplied by them.
struct ColorBlock
{
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f; // 1..5
};

struct PointerEventData
{
    int pointerId = 0;
    Vec2 position{0.0f};      // screen pixels from the bottom-left
    Vec2 pressPosition{0.0f}; // where the pointer went down
};

// Base of the widgets a pointer presses (buttons, sliders, toggles). It receives the pointer
// events the event system routes to it; while it is not interactable (itself, or through a
// canvas group) it still swallows pointers but does nothing with them.
class Selectable : public Behaviour
{
public:
    bool interactable() const { return mInteractable; }
    void SetInteractable(bool value);
    // Interactable, active, enabled and not under a canvas group that forbids interaction.
    bool IsInteractable() const;
    bool isPressed() const { return mPressed; }

    Graphic* targetGraphic() const { return mTargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& colors() const { return mColors; }
    void SetColors(const ColorBlock& colors) { mColors = colors; }
    // The tint for the current state.
    Color CurrentTint() const;

    // Called by the event system.
    virtual void OnPointerDown(const PointerEventData& data);
    virtual void OnPointerUp(const PointerEventData& data);
    virtual void OnPointerClick(const PointerEventData& data) { (void)data; }
    virtual void OnDrag(const PointerEventData& data) { (void)data; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<Selectable>& b);

protected:
    Selectable() = default;
    // The press ended without an up event (the widget went away or lost interactability).
    virtual void OnPressCancelled() {}

private:
    bool mInteractable = true;
    bool mPressed = false;
    Ref<Graphic> mTargetGraphic;
    ColorBlock mColors;
};

} // namespace eng::ui
