#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/UiSystem.h"

#include <vector>

namespace eng
{
class InputState;
}

namespace eng::ui
{

class Selectable;

// Routes pointers to widgets and reports the device back key. One per scene (or one kept across
// loads); when several are live the first one enabled does the work.
//
// Each frame's input phase: a pointer going down presses the widget that owns the top-most
// raycast target under it (when that widget is interactable; otherwise the press is swallowed).
// Moves drag the pressed widget. Going up releases it, and clicks it when the pointer is still
// over the same widget and it is still interactable. A press and release within one frame (an
// automated tap) counts as both.
class EventSystem : public Behaviour
{
public:
    static EventSystem* current();

    // True once per press of the back key (Escape): the first caller in the frame of the press
    // takes it; later callers, and later frames, read false.
    bool backKeyPressed();
    // Whether the back key went down this frame, without taking the press.
    bool backKeyDown() const { return mBackDown; }

    // The widget (or the blocking graphic's object) a pointer at this point would reach.
    GameObject* WidgetAt(const Vec2& screenPoint);
    RaycastHit TopmostAt(const Vec2& screenPoint);
    std::vector<RaycastHit> RaycastAll(const Vec2& screenPoint);
    // Whether some pointer is holding a press (on any widget).
    bool anyPointerPressing() const { return !mPresses.empty(); }

    // Called by the UI system in the input phase.
    void Process(const InputState& input, UiSystem& ui);

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<EventSystem>& b);

private:
    struct Press
    {
        int pointerId = 0;
        Ref<Selectable> target;
        Vec2 pressPosition{0.0f};
    };
    void PointerDown(int id, const Vec2& position, UiSystem& ui);
    void PointerMoved(int id, const Vec2& position);
    void PointerUp(int id, const Vec2& position, UiSystem& ui);
    Press* FindPress(int id);

    std::vector<Press> mPresses;
    bool mBackDown = false;
    bool mBackTaken = false;
};

} // namespace eng::ui
