#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Time.h"

#include <filesystem>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng
{

class Component;
class InputState;
class Settings;

struct RuntimeOptions
{
    std::filesystem::path dataDir;      // persistent data folder; empty: a fresh temporary folder
    std::filesystem::path settingsFile; // empty: the committed defaults
    uint64_t seed = 1;
    bool headless = true;
    bool automation = false; // every clock, the wall date included, is virtual
    int width = 1280;
    int height = 720;
};

// Owns everything one run of the game needs and steps its frames. Tests create one per case.
class Runtime
{
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current(); // throws when no runtime exists
    static Runtime* CurrentOrNull();

    const RuntimeOptions& options() const { return mOptions; }
    const std::filesystem::path& dataDir() const { return mOptions.dataDir; }
    SceneManager& scenes() { return *mScenes; }
    Scheduler& scheduler() { return *mScheduler; }
    TimeState& time() { return mTime; }
    InputState& input() { return *mInput; }
    Settings& settings() { return *mSettings; }

    // A service of type T, created on first use (with a Runtime& if it takes one). Services that
    // are EngineSystems join the frame hooks. The layers above the core keep their per-run state
    // here (the preference store, the renderer, the UI), so the core names none of them. Services
    // are destroyed in reverse order of creation, after every scene.
    template <typename T>
    T& Service();
    template <typename T>
    T* FindService() const;

    // Runs one frame with the given real frame time.
    void Step(float realDeltaTime);
    void StepFrames(int frames, float realDeltaTime);
    // Steps until `condition` holds or `maxSeconds` of real time pass; true when it held.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds,
                   float realDeltaTime = 1.0f / 60.0f);

    bool gameBlocked() const;
    // Loads a scene at once, between frames (the automation driver's `load`).
    void LoadSceneNow(std::string_view name);
    void BroadcastApplicationPause(bool paused);
    void RequestQuit() { mQuitRequested = true; }
    bool quitRequested() const { return mQuitRequested; }
    // Sends OnApplicationQuit to every live behaviour (once).
    void Shutdown();

    // Per-frame lists, kept by the lifecycle.
    void Register(Component* component);
    void Unregister(Component* component);
    void AddPendingStart(Component* component);
    void AddToGraveyard(std::unique_ptr<Component> component);
    void AddToGraveyard(std::unique_ptr<GameObject> object);

    // Every live component of a class T across loaded scenes, in hierarchy order.
    void ForEachLiveComponent(const std::function<void(Component*)>& visit) const;

private:
    void RunStarts();
    void RunList(std::vector<Component*>& list, int which);
    void CompactLists();
    void RunFixedSteps();
    void EndOfFrame();
    void AddSystem(EngineSystem* system);
    void DestroyServices();
    const std::vector<EngineSystem*>& SystemsSnapshot();

    RuntimeOptions mOptions;
    bool mOwnsDataDir = false;
    TimeState mTime;
    std::unique_ptr<Settings> mSettings;
    std::unique_ptr<InputState> mInput;
    std::unique_ptr<Scheduler> mScheduler;
    std::unique_ptr<SceneManager> mScenes;

    std::unordered_map<std::type_index, std::shared_ptr<void>> mServices;
    std::vector<std::type_index> mServiceOrder;
    std::vector<EngineSystem*> mSystems;
    std::vector<EngineSystem*> mSystemsSnapshot;

    std::vector<Component*> mUpdateList;
    std::vector<Component*> mFixedList;
    std::vector<Component*> mLateList;
    std::vector<Component*> mPendingStarts;
    std::vector<Component*> mStartsRunning; // the starts of the current RunStarts
    bool mRunningStarts = false;
    bool mListsDirty = false;
    std::vector<std::unique_ptr<Component>> mDeadComponents;
    std::vector<std::unique_ptr<GameObject>> mDeadObjects;
    bool mQuitRequested = false;
    bool mShutDown = false;
    Runtime* mPrevious = nullptr;
};

template <typename T>
T& Runtime::Service()
{
    auto key = std::type_index(typeid(T));
    auto found = mServices.find(key);
    if (found != mServices.end())
    {
        return *static_cast<T*>(found->second.get());
    }
    std::shared_ptr<T> service;
    if constexpr (std::is_constructible_v<T, Runtime&>)
    {
        service = std::make_shared<T>(*this);
    }
    else
    {
        service = std::make_shared<T>();
    }
    T* raw = service.get();
    mServices.emplace(key, service);
    mServiceOrder.push_back(key);
    if constexpr (std::is_base_of_v<EngineSystem, T>)
    {
        AddSystem(raw);
    }
    return *raw;
}

template <typename T>
T* Runtime::FindService() const
{
    auto found = mServices.find(std::type_index(typeid(T)));
    return found == mServices.end() ? nullptr : static_cast<T*>(found->second.get());
}

// Application-level calls for scripts.
class Application
{
public:
    static void Quit();
    static bool isHeadless();
};

} // namespace eng
