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

bool Lifecycle::ShouldBeLive(const GameObject* object)
{
    if (object->destroyed_ || !object->activeSelf_ || object->scene_ == nullptr) return false;
    const Transform* parent = object->transform_.parent();
    if (parent != nullptr) return parent->gameObject()->live_;
    return object->scene_->woken_;
}

void Lifecycle::RefreshHierarchy(GameObject* object)
{
    bool live = ShouldBeLive(object);
    if (live && !object->live_)
        GoLive(object);
    else if (!live && object->live_)
        GoDormant(object);
    else if (live)
    {
        // Already live: children may have changed (a re-parent); bring them in line.
        std::vector<Transform*> children = object->transform_.children();
        for (Transform* child : children)
            RefreshHierarchy(child->gameObject());
    }
}

void Lifecycle::GoLive(GameObject* object)
{
    object->live_ = true;
    // Components added during an Awake join the loop; a callback that deactivates the object
    // stops the rest from waking until it is activated again.
    for (size_t i = 0; i < object->components_.size(); ++i)
    {
        if (!object->live_) return;
        Component* component = object->components_[i].get();
        if (component->destroyed_) continue;
        if (!component->awakened_)
        {
            component->awakened_ = true;
            Guard(component, "Awake", [component] { component->Awake(); });
        }
        if (object->live_ && component->enabled_ && !component->destroyed_ && !component->enabledCalled_)
            EnableCallbacks(component);
    }
    std::vector<Transform*> children = object->transform_.children();
    for (Transform* child : children)
    {
        if (!object->live_) return;
        RefreshHierarchy(child->gameObject());
    }
}

void Lifecycle::GoDormant(GameObject* object)
{
    object->live_ = false;
    for (size_t i = 0; i < object->components_.size(); ++i)
    {
        Component* component = object->components_[i].get();
        if (component->enabledCalled_) DisableCallbacks(component);
        if (auto* behaviour = dynamic_cast<Behaviour*>(component))
        {
            if (Runtime* runtime = Runtime::CurrentOrNull())
            {
                runtime->scheduler().StopAll(behaviour);
                runtime->scheduler().CancelInvokes(behaviour, nullptr);
            }
        }
    }
    std::vector<Transform*> children = object->transform_.children();
    for (Transform* child : children)
    {
        if (child->gameObject()->live_) GoDormant(child->gameObject());
    }
}

void Lifecycle::EnableCallbacks(Component* component)
{
    component->enabledCalled_ = true;
    if (Runtime* runtime = Runtime::CurrentOrNull())
    {
        runtime->Register(component);
        if (!component->started_) runtime->AddPendingStart(component);
    }
    Guard(component, "OnEnable", [component] { component->OnEnable(); });
}

void Lifecycle::DisableCallbacks(Component* component)
{
    component->enabledCalled_ = false;
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->Unregister(component);
    Guard(component, "OnDisable", [component] { component->OnDisable(); });
}

void Lifecycle::OnComponentAdded(Component* component)
{
    GameObject* object = component->gameObject();
    if (!object->live_) return;
    component->awakened_ = true;
    Guard(component, "Awake", [component] { component->Awake(); });
    if (object->live_ && component->enabled_ && !component->destroyed_ && !component->enabledCalled_)
        EnableCallbacks(component);
}

void Lifecycle::OnEnabledChanged(Component* component)
{
    GameObject* object = component->gameObject();
    if (component->destroyed_ || object == nullptr || !object->live_) return;
    if (component->enabled_ && !component->enabledCalled_)
    {
        if (!component->awakened_)
        {
            component->awakened_ = true;
            Guard(component, "Awake", [component] { component->Awake(); });
        }
        if (component->enabled_ && object->live_ && !component->enabledCalled_) EnableCallbacks(component);
    }
    else if (!component->enabled_ && component->enabledCalled_)
    {
        DisableCallbacks(component);
    }
}

void Lifecycle::DestroyComponent(Component* component)
{
    if (component == nullptr || component->destroyed_) return;
    GameObject* object = component->gameObject();
    if (component == object->transform())
    {
        Log::Error(
            fmt::format("Destroy: the transform of '{}' cannot be destroyed; destroy the object instead",
                        object->name()));
        return;
    }
    if (component->enabledCalled_) DisableCallbacks(component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(component))
    {
        if (Runtime* runtime = Runtime::CurrentOrNull())
        {
            runtime->scheduler().StopAll(behaviour);
            runtime->scheduler().CancelInvokes(behaviour, nullptr);
        }
    }
    if (component->awakened_) Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
    component->destroyed_ = true;
    component->MarkDestroyed();
    auto& list = object->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == component)
        {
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
    if (object == nullptr || object->destroyed_) return;
    if (object->live_) GoDormant(object);
    // OnDestroy for the whole hierarchy, parents first, then everything reads as gone.
    std::vector<GameObject*> hierarchy;
    std::function<void(GameObject*)> collect = [&](GameObject* o)
    {
        hierarchy.push_back(o);
        for (Transform* child : o->transform_.children())
            collect(child->gameObject());
    };
    collect(object);
    for (GameObject* o : hierarchy)
    {
        for (size_t i = 0; i < o->components_.size(); ++i)
        {
            Component* component = o->components_[i].get();
            if (component->awakened_ && !component->destroyed_)
                Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
        }
    }
    for (GameObject* o : hierarchy)
    {
        o->destroyed_ = true;
        o->MarkDestroyed();
        o->transform_.MarkDestroyed();
        o->transform_.destroyed_ = true;
        for (auto& component : o->components_)
        {
            component->destroyed_ = true;
            component->MarkDestroyed();
        }
        if (o->scene_ != nullptr) o->scene_->hasDestroyed_ = true;
    }
    // Detach the destroyed root from the living hierarchy.
    Transform* parent = object->transform_.parent();
    if (parent != nullptr)
    {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object->transform_));
        object->transform_.parent_ = nullptr;
    }
    else if (object->scene_ != nullptr)
    {
        object->scene_->RemoveRoot(object);
    }
}

} // namespace eng
