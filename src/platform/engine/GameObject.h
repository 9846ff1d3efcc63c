#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng
{

class Scene;

// A scene object: a name, a tag, a layer, an active switch, a transform and its components.
// Objects are owned by their scene; create them with GameObject::Create or Scene::CreateObject.
class GameObject : public Object
{
public:
    ~GameObject() override;

    // Creates an object in the scene being built, or else in the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    void SetLayer(int layer)
    {
        if (layer == mLayer) return;
        mLayer = layer;
        mTransform.NotifyObserver();
    }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() { return &mTransform; }
    const Transform* transform() const { return &mTransform; }
    Scene* scene() const { return mScene; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Searches of the live scenes (the active scene first, then objects kept across loads).
    static GameObject* Find(std::string_view name);       // active objects only; "a/b" is a path
    static GameObject* FindWithTag(std::string_view tag); // active objects only
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool IsLive() const { return mLive; }

private:
    friend class Scene;
    friend class Transform;
    friend class Runtime;
    friend class Lifecycle;

    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> component, uint32_t callbackBits);

    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mLive = false; // active in hierarchy of a woken scene: callbacks flow
    bool mDestroyed = false;
    Scene* mScene = nullptr;
    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents;
};

// Destroys an object or a component: effective at once for the game, memory freed at the end
// of the frame. Destroying null does nothing.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

namespace detail
{
template <typename T>
uint32_t CallbackBitsOf()
{
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kHasFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHasLateUpdate;
    return bits;
}
} // namespace detail

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component), detail::CallbackBitsOf<T>());
    return raw;
}

template <typename T>
T* GameObject::GetComponent() const
{
    if constexpr (std::is_same_v<T, Transform>)
    {
        return const_cast<Transform*>(&mTransform);
    }
    for (const auto& component : mComponents)
    {
        if (component->mDestroyed) continue;
        if (T* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& component : mComponents)
    {
        if (component->mDestroyed) continue;
        if (T* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : mTransform.children())
    {
        if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = &mTransform; t != nullptr; t = t->parent())
    {
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* own : GetComponents<T>())
        out.push_back(own);
    for (Transform* child : mTransform.children())
    {
        for (T* found : child->gameObject()->GetComponentsInChildren<T>(includeInactive))
            out.push_back(found);
    }
    return out;
}

template <typename T>
T* Component::GetComponent() const
{
    return mGameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return mGameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const
{
    return mGameObject->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return mGameObject->GetComponentsInChildren<T>(includeInactive);
}

} // namespace eng
