#pragma once

#include "platform/engine/Errors.h"

#include <memory>
#include <string>
#include <type_traits>

namespace eng
{

// Shared between an object and every Ref to it: the object clears it when destroyed, so a Ref
// reads as null at once while the memory itself is freed at the end of the frame.
struct LifeToken
{
    bool alive = true;
};

// Base of every scene object and component.
class Object
{
public:
    Object() : mLife(std::make_shared<LifeToken>()) {}
    virtual ~Object() { mLife->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return mLife->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return mLife; }

protected:
    void MarkDestroyed() { mLife->alive = false; }

private:
    std::shared_ptr<LifeToken> mLife;
};

// A weak reference to an Object (or something derived). Reads as null once the target is
// destroyed; dereferencing a null Ref throws NullReferenceError, which the runtime catches and
// logs per callback like any other error.
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target != nullptr)
        {
            mTarget = target;
            mLife = static_cast<const Object*>(target)->Life();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    T* Get() const { return (mLife && mLife->alive) ? mTarget : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    operator T*() const { return Get(); }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
    template <typename U>
    bool operator==(const Ref<U>& other) const
    {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset()
    {
        mTarget = nullptr;
        mLife.reset();
    }

private:
    T& Deref() const
    {
        T* target = Get();
        if (target == nullptr)
        {
            throw NullReferenceError(mLife ? "the object of type " + DemangledTypeName(typeid(T).name()) +
                                                 " has been destroyed but is still being accessed"
                                           : "reference to " + DemangledTypeName(typeid(T).name()) +
                                                 " is not set");
        }
        return *target;
    }

    T* mTarget = nullptr;
    std::shared_ptr<LifeToken> mLife;
};

// Dynamic cast that respects destruction.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& ref)
{
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

} // namespace eng
