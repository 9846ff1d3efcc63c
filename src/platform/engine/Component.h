#pragma once

#include "platform/engine/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng
{

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

// Which per-frame callbacks a component class overrides; the runtime only puts a component on
// the update lists it needs, so idle scripts cost nothing per frame.
enum CallbackBits : uint32_t
{
    kHasUpdate = 1u << 0,
    kHasFixedUpdate = 1u << 1,
    kHasLateUpdate = 1u << 2,
};

// A part of a scene object. Every lifecycle callback is declared here so platform components
// (colliders, sources, lights) and scripts share one dispatch path.
class Component : public Object
{
public:
    ~Component() override = default;

    GameObject* gameObject() const { return mGameObject; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Components without an enabled switch (transforms, rigid bodies) are always enabled.
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy of a live scene.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Lifecycle (see the runtime for the exact order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // Physics callbacks, delivered after each fixed step.
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }

    // Name of the concrete class, as the class registry and log lines know it.
    std::string ClassName() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Lifecycle;

    GameObject* mGameObject = nullptr;
    bool mEnabled = true;
    uint32_t mCallbackBits = 0;
    // Lifecycle state.
    bool mAwakened = false;
    bool mStarted = false;
    bool mEnabledCalled = false; // OnEnable ran and OnDisable has not since
    bool mDestroyed = false;
    bool mStartPending = false;
    int32_t mUpdateSlot = -1;
    int32_t mFixedSlot = -1;
    int32_t mLateSlot = -1;
};

// A script: a component with an enabled switch, scheduled calls and timed routines.
class Behaviour : public Component
{
public:
    using Method = void (Behaviour::*)();

    // Calls `method` after `seconds` of game time (once), or every `repeatRate` seconds.
    template <typename T>
    void Invoke(void (T::*method)(), float seconds)
    {
        InvokeImpl(static_cast<Method>(method), seconds, -1.0f);
    }
    template <typename T>
    void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate)
    {
        InvokeImpl(static_cast<Method>(method), seconds, repeatRate);
    }
    template <typename T>
    void CancelInvoke(void (T::*method)())
    {
        CancelInvokeImpl(static_cast<Method>(method));
    }
    void CancelInvoke() { CancelInvokeImpl(nullptr); }
    template <typename T>
    bool IsInvoking(void (T::*method)()) const
    {
        return IsInvokingImpl(static_cast<Method>(method));
    }
    bool IsInvoking() const { return IsInvokingImpl(nullptr); }

    // Starts a routine at once: it runs until its first wait before this returns.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

private:
    void InvokeImpl(Method method, float delay, float repeatRate);
    void CancelInvokeImpl(Method method);
    bool IsInvokingImpl(Method method) const;
};

} // namespace eng
