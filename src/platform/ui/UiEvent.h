#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng
{
class Component;
}

namespace eng::ui
{

// A binding made by a scene builder: an operation called by name on a target component through
// the class registry. With no fixed arguments the event's own arguments are passed.
struct PersistentCall
{
    Ref<Component> target;
    std::string operation;
    Json arguments; // used when `passEventArguments` is false
    bool passEventArguments = true;
};

namespace detail
{
// Runs one persistent call with the standard catch-and-log, attributed to `owner`.
void InvokePersistent(Component* owner, const char* eventName, const PersistentCall& call,
                      const Json& eventArguments);
// Runs one code listener with the standard catch-and-log.
void GuardListener(Component* owner, const char* eventName, const std::function<void()>& body);
} // namespace detail

// An event a widget raises (a click, a new slider value). Persistent bindings run first, in the
// order they were added, then code listeners. An exception thrown by one listener is logged
// and the others still run.
template <typename... Args>
class UiEventT
{
public:
    using Listener = std::function<void(Args...)>;

    explicit UiEventT(const char* name = "event") : mName(name) {}

    // The component named in log lines when a listener fails.
    void SetOwner(Component* owner) { mOwner = owner; }

    // Returns a handle for RemoveListener.
    int AddListener(Listener listener)
    {
        mListeners.push_back({++mNextHandle, std::move(listener)});
        return mNextHandle;
    }
    void RemoveListener(int handle)
    {
        std::erase_if(mListeners, [handle](const Entry& e) { return e.handle == handle; });
    }
    // Code listeners only; persistent bindings stay, as a scene built them.
    void RemoveAllListeners() { mListeners.clear(); }

    void AddPersistent(Component* target, std::string operation)
    {
        mPersistent.push_back({Ref<Component>(target), std::move(operation), Json::array(), true});
    }
    void AddPersistent(Component* target, std::string operation, Json fixedArguments)
    {
        mPersistent.push_back(
            {Ref<Component>(target), std::move(operation), std::move(fixedArguments), false});
    }
    void RemoveAllPersistent() { mPersistent.clear(); }
    const std::vector<PersistentCall>& persistentCalls() const { return mPersistent; }
    size_t listenerCount() const { return mListeners.size(); }

    void Invoke(Args... args)
    {
        if (!mPersistent.empty())
        {
            Json eventArguments = Json::array();
            (eventArguments.push_back(eng::detail::WriteValue(args)), ...);
            // A listener may rebind the event; run the bindings as they were when it fired.
            const std::vector<PersistentCall> calls = mPersistent;
            for (const PersistentCall& call : calls)
                detail::InvokePersistent(mOwner, mName, call, eventArguments);
        }
        if (mListeners.empty()) return;
        const std::vector<Entry> listeners = mListeners;
        for (const Entry& entry : listeners)
            detail::GuardListener(mOwner, mName, [&] { entry.listener(args...); });
    }

private:
    struct Entry
    {
        int handle = 0;
        Listener listener;
    };
    const char* mName;
    Component* mOwner = nullptr;
    int mNextHandle = 0;
    std::vector<Entry> mListeners;
    std::vector<PersistentCall> mPersistent;
};

using UiEvent = UiEventT<>;

} // namespace eng::ui
