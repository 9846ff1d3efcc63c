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
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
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
            target_ = target;
            life_ = static_cast<const Object*>(target)->Life();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    T* Get() const { return (life_ && life_->alive) ? target_ : nullptr; }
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
        target_ = nullptr;
        life_.reset();
    }

private:
    T& Deref() const
    {
        T* target = Get();
        if (target == nullptr)
        {
            throw NullReferenceError(life_ ? "the object of type " + DemangledTypeName(typeid(T).name()) +
                                                 " has been destroyed but is still being accessed"
                                           : "reference to " + DemangledTypeName(typeid(T).name()) +
                                                 " is not set");
        }
        return *target;
    }

    T* target_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// Dynamic cast that respects destruction.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& ref)
{
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

} // namespace eng
