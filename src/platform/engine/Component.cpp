/*
 * Connects components to their object, the lifecycle and the scheduler. Name, tag and transform
 * are read through the owning object, so the component must be attached first. Scheduled calls and
 * routines are held by the current runtime's scheduler; without a runtime, cancelling and stopping
 * do nothing and IsInvoking answers false.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Runtime.h"

namespace eng
{

Transform* Component::transform() const
{
    return mGameObject->transform();
}
const std::string& Component::name() const
{
    return mGameObject->name();
}
const std::string& Component::tag() const
{
    return mGameObject->tag();
}
bool Component::CompareTag(std::string_view tag) const
{
    return mGameObject->CompareTag(tag);
}

void Component::SetEnabled(bool enabled)
{
    if (mEnabled == enabled) return;
    // Stored before the call below, which reads the flag to choose between enabling and disabling.
    mEnabled = enabled;
    Lifecycle::OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const
{
    return !mDestroyed && mEnabled && mGameObject != nullptr && mGameObject->IsLive();
}

std::string Component::ClassName() const
{
    // Component is polymorphic, so typeid(*this) gives the concrete class.
    return DemangledTypeName(typeid(*this).name());
}

void Behaviour::InvokeImpl(Method method, float delay, float repeatRate)
{
    Runtime* runtime = Runtime::CurrentOrNull();
    // A disabled behaviour on a live object may still schedule calls; otherwise the request is
    // dropped silently.
    if (runtime == nullptr || !isActiveAndEnabled())
    {
        // A deactivated object runs no scheduled calls.
        if (runtime == nullptr || gameObject() == nullptr || !gameObject()->IsLive()) return;
    }
    // A negative delay counts as zero. Invoke passes a repeatRate of -1 for a single call.
    runtime->scheduler().AddInvoke(this, method, Time::timeExact() + std::max(0.0f, delay), repeatRate);
}

void Behaviour::CancelInvokeImpl(Method method)
{
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->scheduler().CancelInvokes(this, method);
}

bool Behaviour::IsInvokingImpl(Method method) const
{
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime != nullptr && runtime->scheduler().IsInvoking(this, method);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine)
{
    Runtime* runtime = Runtime::CurrentOrNull();
    // The enabled switch is not asked here either, but unlike InvokeImpl a refusal throws.
    if (runtime == nullptr || gameObject() == nullptr || !gameObject()->IsLive())
    {
        throw std::runtime_error("Coroutine couldn't be started because the game object '" +
                                 (gameObject() ? gameObject()->name() : std::string("?")) + "' is inactive");
    }
    return runtime->scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle)
{
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->scheduler().Stop(this, handle.id());
}

void Behaviour::StopAllCoroutines()
{
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->scheduler().StopAll(this);
}

} // namespace eng
