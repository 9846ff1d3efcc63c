/*
 * Runs the handlers of a raised event so that a failing one stays contained. UiEventT::Invoke
 * comes here once per persistent binding and once per code listener, and both paths end in
 * Lifecycle::Guard with the event's owner and name.
 */
#include "platform/ui/UiEvent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

#include <fmt/format.h>

namespace eng::ui::detail
{

namespace
{
bool OwnerTearingDown(const Component* owner)
{
    const GameObject* object = owner != nullptr ? owner->gameObject() : nullptr;
    const Scene* scene = object != nullptr ? object->scene() : nullptr;
    return scene != nullptr && scene->tearingDown();
}
} // namespace

void InvokePersistent(Component* owner, const char* eventName, const PersistentCall& call,
                      const Json& eventArguments)
{
    // The target is resolved at call time, since an earlier binding of the same event may have
    // destroyed it.
    Component* target = call.target.Get();
    if (target == nullptr)
    {
        // A held control released as its scene is torn down finds what it drove gone first:
        // nothing is left to release, and nothing is wrong.
        if (OwnerTearingDown(owner)) return;
        Log::Warning(
            fmt::format("{}: the target of '{}' is gone; the binding is skipped", eventName, call.operation));
        return;
    }
    Lifecycle::Guard(owner, eventName,
                     [&]
                     {
                         // The class registry finds the operation by name inside the guard, so a
                         // failure in the lookup is caught like one in the operation itself.
                         ClassRegistry::Instance().Call(target, call.operation,
                                                        call.passEventArguments ? eventArguments
                                                                                : call.arguments);
                     });
}

void GuardListener(Component* owner, const char* eventName, const std::function<void()>& body)
{
    Lifecycle::Guard(owner, eventName, body);
}

} // namespace eng::ui::detail
