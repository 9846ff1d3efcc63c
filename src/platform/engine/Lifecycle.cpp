/*
 * Drives the callbacks of components as objects go live, go dormant or are destroyed.
 * RefreshHierarchy compares an object's mLive flag with what ShouldBeLive answers and hands over
 * to GoLive or GoDormant, which carry the change down to the children. On each component,
 * mAwakened keeps Awake to a single run and mEnabledCalled pairs OnEnable with OnDisable. These
 * flags change before the callback they stand for, because a callback may re-enter this code, and
 * conditions are tested again once it returns.
 */
#include "platform/engine/Lifecycle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <fmt/format.h>

namespace eng
{

void Lifecycle::LogFailure(Component* component, const char* callback, const char* message)
{
    // The component or its object may be missing; "?" then takes the place of the name.
    std::string object = component != nullptr && component->gameObject() != nullptr
                             ? component->gameObject()->name()
                             : std::string("?");
    Log::Error(fmt::format("{}.{} on '{}' failed: {}", component != nullptr ? component->ClassName() : "?",
                           callback, object, message));
}

void Lifecycle::Call(Component* component, const char* callback, const std::function<void()>& body)
{
    Guard(component, callback, body);
}

// A child follows its parent's mLive and a root follows its scene's mWoken, so a parent must be up
// to date before its children are asked.
bool Lifecycle::ShouldBeLive(const GameObject* object)
{
    if (object->mDestroyed || !object->mActiveSelf || object->mScene == nullptr) return false;
    const Transform* parent = object->mTransform.parent();
    if (parent != nullptr) return parent->gameObject()->mLive;
    return object->mScene->mWoken;
}

void Lifecycle::RefreshHierarchy(GameObject* object)
{
    bool live = ShouldBeLive(object);
    if (live && !object->mLive)
        GoLive(object);
    else if (!live && object->mLive)
        GoDormant(object);
    else if (live)
    {
        // Already live: children may have changed (a re-parent); bring them in line.
        std::vector<Transform*> children = object->mTransform.children();
        // Walks a copy, since callbacks may add, move or destroy children.
        for (Transform* child : children)
            RefreshHierarchy(child->gameObject());
    }
}

void Lifecycle::GoLive(GameObject* object)
{
    // Set before any callback, so that a component added from an Awake finds a live object and is
    // woken by OnComponentAdded.
    object->mLive = true;
    // Components added during an Awake join the loop; a callback that deactivates the object
    // stops the rest from waking until it is activated again.
    for (size_t i = 0; i < object->mComponents.size(); ++i)
    {
        if (!object->mLive) return;
        // Fetched by index on each pass: adding a component in a callback may reallocate the
        // vector and would invalidate iterators.
        Component* component = object->mComponents[i].get();
        if (component->mDestroyed) continue;
        if (!component->mAwakened)
        {
            component->mAwakened = true;
            Guard(component, "Awake", [component] { component->Awake(); });
        }
        // Awake may have disabled or destroyed the component or deactivated the object. It may
        // also have switched enabled off and on, in which case OnEnable has already run and must
        // not run twice.
        if (object->mLive && component->mEnabled && !component->mDestroyed && !component->mEnabledCalled)
            EnableCallbacks(component);
    }
    std::vector<Transform*> children = object->mTransform.children();
    for (Transform* child : children)
    {
        if (!object->mLive) return;
        RefreshHierarchy(child->gameObject());
    }
}

void Lifecycle::GoDormant(GameObject* object)
{
    // Cleared first, so an OnDisable that calls Invoke is ignored and one that calls
    // StartCoroutine gets an exception, instead of leaving work behind on a dormant object.
    object->mLive = false;
    for (size_t i = 0; i < object->mComponents.size(); ++i)
    {
        Component* component = object->mComponents[i].get();
        if (component->mEnabledCalled) DisableCallbacks(component);
        // Disabled behaviours are included, because they can hold scheduled calls and routines as
        // long as their object is live.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component))
        {
            if (Runtime* runtime = Runtime::CurrentOrNull())
            {
                runtime->scheduler().StopAll(behaviour);
                runtime->scheduler().CancelInvokes(behaviour, nullptr);
            }
        }
    }
    std::vector<Transform*> children = object->mTransform.children();
    for (Transform* child : children)
    {
        if (child->gameObject()->mLive) GoDormant(child->gameObject());
    }
}

void Lifecycle::EnableCallbacks(Component* component)
{
    component->mEnabledCalled = true;
    if (Runtime* runtime = Runtime::CurrentOrNull())
    {
        runtime->Register(component);
        // A component enabled again after its Start is not queued a second time.
        if (!component->mStarted) runtime->AddPendingStart(component);
    }
    // Runs after registration, so an OnEnable that disables its own component takes it off the
    // update lists again. In the opposite order it would be registered while disabled.
    Guard(component, "OnEnable", [component] { component->OnEnable(); });
}

void Lifecycle::DisableCallbacks(Component* component)
{
    component->mEnabledCalled = false;
    // Only the per-frame updates end here. Scheduled calls and routines outlive a mere disable;
    // going dormant or being destroyed ends them.
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->Unregister(component);
    Guard(component, "OnDisable", [component] { component->OnDisable(); });
}

void Lifecycle::OnComponentAdded(Component* component)
{
    GameObject* object = component->gameObject();
    // On a dormant object nothing runs yet; GoLive wakes the component later.
    if (!object->mLive) return;
    component->mAwakened = true;
    Guard(component, "Awake", [component] { component->Awake(); });
    if (object->mLive && component->mEnabled && !component->mDestroyed && !component->mEnabledCalled)
        EnableCallbacks(component);
}

void Lifecycle::OnEnabledChanged(Component* component)
{
    GameObject* object = component->gameObject();
    if (component->mDestroyed || object == nullptr || !object->mLive) return;
    if (component->mEnabled && !component->mEnabledCalled)
    {
        // Happens when an earlier component's Awake enables one that GoLive has not reached. Both
        // callbacks then run here, and GoLive skips them by their flags.
        if (!component->mAwakened)
        {
            component->mAwakened = true;
            Guard(component, "Awake", [component] { component->Awake(); });
        }
        if (component->mEnabled && object->mLive && !component->mEnabledCalled) EnableCallbacks(component);
    }
    else if (!component->mEnabled && component->mEnabledCalled)
    {
        DisableCallbacks(component);
    }
}

void Lifecycle::DestroyComponent(Component* component)
{
    if (component == nullptr || component->mDestroyed) return;
    GameObject* object = component->gameObject();
    if (component == object->transform())
    {
        Log::Error(
            fmt::format("Destroy: the transform of '{}' cannot be destroyed; destroy the object instead",
                        object->name()));
        return;
    }
    // The order is OnDisable, then the end of scheduled work, then OnDestroy. A component that
    // never woke gets no OnDestroy.
    if (component->mEnabledCalled) DisableCallbacks(component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(component))
    {
        if (Runtime* runtime = Runtime::CurrentOrNull())
        {
            runtime->scheduler().StopAll(behaviour);
            runtime->scheduler().CancelInvokes(behaviour, nullptr);
        }
    }
    if (component->mAwakened) Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
    // Set after OnDestroy, so the component does not yet count as destroyed inside its own
    // callback.
    component->mDestroyed = true;
    component->MarkDestroyed();
    auto& list = object->mComponents;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == component)
        {
            // A component may destroy itself from its own callback, so with a runtime ownership
            // moves to the graveyard and the memory stays valid while that callback returns.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->AddToGraveyard(std::move(owned));
            // Without a runtime the component is freed here and now.
            break;
        }
    }
}

void Lifecycle::DestroyObject(GameObject* object)
{
    if (object == nullptr || object->mDestroyed) return;
    // Takes the whole live hierarchy through OnDisable before the first OnDestroy.
    if (object->mLive) GoDormant(object);
    // OnDestroy for the whole hierarchy, parents first, then everything reads as gone.
    std::vector<GameObject*> hierarchy;
    std::function<void(GameObject*)> collect = [&](GameObject* o)
    {
        hierarchy.push_back(o);
        for (Transform* child : o->mTransform.children())
            collect(child->gameObject());
    };
    // Gathered up front, so an OnDestroy that changes the children does not disturb the passes
    // below.
    collect(object);
    for (GameObject* o : hierarchy)
    {
        for (size_t i = 0; i < o->mComponents.size(); ++i)
        {
            Component* component = o->mComponents[i].get();
            if (component->mAwakened && !component->mDestroyed)
                Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
        }
    }
    // A separate pass, so that during every OnDestroy above the other members of the hierarchy are
    // not yet marked by this call.
    for (GameObject* o : hierarchy)
    {
        o->mDestroyed = true;
        o->MarkDestroyed();
        o->mTransform.MarkDestroyed();
        o->mTransform.mDestroyed = true;
        for (auto& component : o->mComponents)
        {
            component->mDestroyed = true;
            component->MarkDestroyed();
        }
        // The objects are not freed here; their scene still owns them and is only told that it
        // holds destroyed ones.
        if (o->mScene != nullptr) o->mScene->mHasDestroyed = true;
    }
    // Detach the destroyed root from the living hierarchy.
    Transform* parent = object->mTransform.parent();
    if (parent != nullptr)
    {
        // Only the top object is unlinked; its descendants stay attached to it.
        auto& siblings = parent->mChildren;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object->mTransform));
        object->mTransform.mParent = nullptr;
        object->mTransform.MarkWorldDirty();
    }
    else if (object->mScene != nullptr)
    {
        // A root has no parent list to leave, so it is taken off its scene's list of roots
        // instead.
        object->mScene->RemoveRoot(object);
    }
}

} // namespace eng
