#pragma once

#include <functional>

namespace eng
{

class Component;
class GameObject;

// The rules that turn activation, enabling, adding and destroying into callbacks.
class Lifecycle
{
public:
    // Brings the callbacks of `object` and its descendants in line with their active state.
    static void RefreshHierarchy(GameObject* object);
    static void OnComponentAdded(Component* component);
    static void OnEnabledChanged(Component* component);
    static void DestroyObject(GameObject* object);
    static void DestroyComponent(Component* component);
    // Runs a callback, catching and logging whatever escapes it.
    static void Call(Component* component, const char* callback, const std::function<void()>& body);
    template <typename F>
    static void Guard(Component* component, const char* callback, F&& body)
    {
        try
        {
            body();
        }
        catch (const std::exception& error)
        {
            LogFailure(component, callback, error.what());
        }
        catch (...)
        {
            LogFailure(component, callback, "unknown error");
        }
    }
    static void LogFailure(Component* component, const char* callback, const char* message);

private:
    static bool ShouldBeLive(const GameObject* object);
    static void GoLive(GameObject* object);
    static void GoDormant(GameObject* object);
    static void EnableCallbacks(Component* component);
    static void DisableCallbacks(Component* component);
};

} // namespace eng
