#include "platform/ui/UiEvent.h"

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng::ui::detail
{

void InvokePersistent(Component* owner, const char* eventName, const PersistentCall& call,
                      const Json& eventArguments)
{
    Component* target = call.target.Get();
    if (target == nullptr)
    {
        Log::Warning(
            fmt::format("{}: the target of '{}' is gone; the binding is skipped", eventName, call.operation));
        return;
    }
    Lifecycle::Guard(owner, eventName,
                     [&]
                     {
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
