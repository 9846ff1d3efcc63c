#include "platform/ui/EventSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace eng::ui
{

EventSystem* EventSystem::current()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return nullptr;
    UiSystem* ui = runtime->FindService<UiSystem>();
    return ui != nullptr ? ui->currentEventSystem() : nullptr;
}

bool EventSystem::backKeyPressed()
{
    if (!mBackDown || mBackTaken) return false;
    mBackTaken = true;
    return true;
}

RaycastHit EventSystem::TopmostAt(const Vec2& screenPoint)
{
    return Runtime::Current().Service<UiSystem>().TopmostAt(screenPoint);
}

std::vector<RaycastHit> EventSystem::RaycastAll(const Vec2& screenPoint)
{
    return Runtime::Current().Service<UiSystem>().RaycastAll(screenPoint);
}

GameObject* EventSystem::WidgetAt(const Vec2& screenPoint)
{
    RaycastHit hit = TopmostAt(screenPoint);
    if (hit.handler != nullptr) return hit.handler->gameObject();
    return hit.object;
}

EventSystem::Press* EventSystem::FindPress(int id)
{
    for (Press& press : mPresses)
    {
        if (press.pointerId == id) return &press;
    }
    return nullptr;
}

void EventSystem::Process(const InputState& input, UiSystem& ui)
{
    mBackDown = input.backKeyDown();
    mBackTaken = false;
    for (const Pointer& pointer : input.pointers())
    {
        switch (pointer.phase)
        {
        case PointerPhase::Began:
            PointerDown(pointer.id, pointer.position, ui);
            break;
        case PointerPhase::Moved:
            PointerMoved(pointer.id, pointer.position);
            break;
        case PointerPhase::Stationary:
            break;
        case PointerPhase::Ended:
            // Down and up within one frame reach us as an end with no press yet. An end with no
            // press that went down before this frame (on the screen before this one, say) is
            // no tap: it clicks nothing.
            if (FindPress(pointer.id) == nullptr)
            {
                if (!pointer.beganThisFrame) break;
                PointerDown(pointer.id, pointer.position, ui);
            }
            PointerUp(pointer.id, pointer.position, ui);
            break;
        }
    }
}

void EventSystem::PointerDown(int id, const Vec2& position, UiSystem& ui)
{
    // A pointer that goes down again without having gone up first releases its old press.
    if (Press* stale = FindPress(id))
    {
        Press old = *stale;
        std::erase_if(mPresses, [id](const Press& p) { return p.pointerId == id; });
        if (Selectable* target = old.target.Get(); target != nullptr && target->isPressed())
            target->OnPointerUp({id, position, old.pressPosition});
    }
    if (ui.OverlayTakes(position))
    {
        mPresses.push_back(Press{id, Ref<Selectable>(), position});
        return;
    }
    RaycastHit hit = ui.TopmostAt(position);
    Press press{id, Ref<Selectable>(hit.handler), position};
    mPresses.push_back(press);
    Selectable* target = hit.handler;
    if (target != nullptr && target->IsInteractable()) target->OnPointerDown({id, position, position});
}

void EventSystem::PointerMoved(int id, const Vec2& position)
{
    Press* press = FindPress(id);
    if (press == nullptr) return;
    Selectable* target = press->target.Get();
    if (target != nullptr && target->isPressed() && target->IsInteractable())
        target->OnDrag({id, position, press->pressPosition});
}

void EventSystem::PointerUp(int id, const Vec2& position, UiSystem& ui)
{
    Press* found = FindPress(id);
    if (found == nullptr) return;
    Press press = *found;
    std::erase_if(mPresses, [id](const Press& p) { return p.pointerId == id; });
    Selectable* target = press.target.Get();
    if (target == nullptr || !target->isPressed()) return;
    PointerEventData data{id, position, press.pressPosition};
    target->OnPointerUp(data);
    // The up handler may have destroyed or disabled the widget.
    if (press.target.Get() == nullptr || !target->IsInteractable()) return;
    if (ui.TopmostAt(position).handler == target) target->OnPointerClick(data);
}

void EventSystem::OnEnable()
{
    Runtime::Current().Service<UiSystem>().AddEventSystem(this);
}

void EventSystem::OnDisable()
{
    // Held buttons are let go (no click): nothing would release them once this system is off.
    // The list is taken first, as a button's listeners may come back to this system.
    std::vector<Press> held;
    held.swap(mPresses);
    for (const Press& press : held)
        if (Selectable* target = press.target.Get(); target != nullptr && target->isPressed())
            target->OnPointerUp({press.pointerId, press.pressPosition, press.pressPosition});
    mBackDown = false;
    if (Runtime* runtime = Runtime::CurrentOrNull())
        if (UiSystem* ui = runtime->FindService<UiSystem>()) ui->RemoveEventSystem(this);
}

void EventSystem::Bind(Binder<EventSystem>& b)
{
    (void)b;
}

REGISTER_CLASS(EventSystem, Behaviour);

} // namespace eng::ui
