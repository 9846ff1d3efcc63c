#include "platform/engine/Runtime.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/math/Random.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <unistd.h>

namespace eng
{

namespace
{
Runtime* g_current = nullptr;
std::atomic<int> g_tempCounter{0};

std::filesystem::path MakeTempDataDir()
{
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;)
    {
        auto candidate = base / fmt::format("motorbike-run-{}-{}", getpid(), g_tempCounter++);
        std::error_code ec;
        if (std::filesystem::create_directories(candidate, ec)) return candidate;
    }
}

enum ListKind
{
    kUpdateList,
    kFixedList,
    kLateList,
};
} // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options))
{
    previous_ = g_current;
    g_current = this;
    if (options_.dataDir.empty())
    {
        options_.dataDir = MakeTempDataDir();
        ownsDataDir_ = true;
    }
    else
    {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        if (ec)
            Log::Error(fmt::format("Cannot create the data folder '{}': {}", options_.dataDir.string(),
                                   ec.message()));
    }
    settings_ = std::make_unique<Settings>();
    settings_->Load(options_.settingsFile);
    input_ = std::make_unique<InputState>();
    ApplyInputBindings(*input_, *settings_);
    scheduler_ = std::make_unique<Scheduler>();
    scenes_ = std::make_unique<SceneManager>();
    Random::SetGlobalSeed(options_.seed);
}

Runtime::~Runtime()
{
    Shutdown();
    pendingStarts_.clear();
    updateList_.clear();
    fixedList_.clear();
    lateList_.clear();
    scheduler_.reset();
    deadComponents_.clear();
    deadObjects_.clear();
    scenes_.reset();
    DestroyServices();
    if (ownsDataDir_)
    {
        std::error_code ec;
        std::filesystem::remove_all(options_.dataDir, ec);
    }
    g_current = previous_;
}

void Runtime::DestroyServices()
{
    systems_.clear();
    // Last created, first destroyed. A destructor may still ask for a service (a last write of
    // preferences): one already gone is made again and dropped in its turn, so the walk never
    // runs over a list that changed under it.
    while (!serviceOrder_.empty())
    {
        const std::type_index key = serviceOrder_.back();
        serviceOrder_.pop_back();
        auto found = services_.find(key);
        if (found == services_.end()) continue;
        std::shared_ptr<void> service = std::move(found->second);
        services_.erase(found);
        service.reset();
    }
    systems_.clear();
}

Runtime& Runtime::Current()
{
    if (g_current == nullptr) throw std::runtime_error("no engine runtime exists");
    return *g_current;
}

Runtime* Runtime::CurrentOrNull()
{
    return g_current;
}

void Runtime::AddSystem(EngineSystem* system)
{
    systems_.push_back(system);
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->Order() < b->Order(); });
}

const std::vector<EngineSystem*>& Runtime::SystemsSnapshot()
{
    // A hook may create a system; the walk goes over a copy kept in a reused buffer, so a frame
    // allocates nothing for it once the buffer has grown.
    systemsSnapshot_.assign(systems_.begin(), systems_.end());
    return systemsSnapshot_;
}

bool Runtime::gameBlocked() const
{
    return std::any_of(systems_.begin(), systems_.end(),
                       [](const EngineSystem* s) { return s->BlocksGame(); });
}

void Runtime::Register(Component* component)
{
    uint32_t bits = component->callbackBits_;
    if ((bits & kHasUpdate) && component->updateSlot_ < 0)
    {
        component->updateSlot_ = static_cast<int32_t>(updateList_.size());
        updateList_.push_back(component);
    }
    if ((bits & kHasFixedUpdate) && component->fixedSlot_ < 0)
    {
        component->fixedSlot_ = static_cast<int32_t>(fixedList_.size());
        fixedList_.push_back(component);
    }
    if ((bits & kHasLateUpdate) && component->lateSlot_ < 0)
    {
        component->lateSlot_ = static_cast<int32_t>(lateList_.size());
        lateList_.push_back(component);
    }
}

void Runtime::Unregister(Component* component)
{
    auto drop = [this](std::vector<Component*>& list, int32_t& slot)
    {
        if (slot >= 0)
        {
            list[static_cast<size_t>(slot)] = nullptr;
            slot = -1;
            listsDirty_ = true;
        }
    };
    drop(updateList_, component->updateSlot_);
    drop(fixedList_, component->fixedSlot_);
    drop(lateList_, component->lateSlot_);
}

void Runtime::AddPendingStart(Component* component)
{
    if (!component->startPending_)
    {
        component->startPending_ = true;
        pendingStarts_.push_back(component);
    }
}

void Runtime::AddToGraveyard(std::unique_ptr<Component> component)
{
    deadComponents_.push_back(std::move(component));
}
void Runtime::AddToGraveyard(std::unique_ptr<GameObject> object)
{
    deadObjects_.push_back(std::move(object));
}

void Runtime::RunStarts()
{
    if (pendingStarts_.empty()) return;
    std::vector<Component*> pending;
    pending.swap(pendingStarts_);
    for (Component* component : pending)
    {
        component->startPending_ = false;
        if (component->destroyed_ || component->started_ || !component->enabledCalled_) continue;
        component->started_ = true;
        Lifecycle::Guard(component, "Start", [component] { component->Start(); });
    }
}

void Runtime::RunList(std::vector<Component*>& list, int which)
{
    static constexpr const char* kNames[] = {"Update", "FixedUpdate", "LateUpdate"};
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = list[i];
        if (component == nullptr || !component->started_) continue;
        Lifecycle::Guard(component, kNames[which],
                         [component, which]
                         {
                             switch (which)
                             {
                             case kUpdateList:
                                 component->Update();
                                 break;
                             case kFixedList:
                                 component->FixedUpdate();
                                 break;
                             default:
                                 component->LateUpdate();
                                 break;
                             }
                         });
    }
}

void Runtime::CompactLists()
{
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto compact = [](std::vector<Component*>& list, int32_t Component::*slot)
    {
        size_t out = 0;
        for (Component* component : list)
        {
            if (component == nullptr) continue;
            component->*slot = static_cast<int32_t>(out);
            list[out++] = component;
        }
        list.resize(out);
    };
    compact(updateList_, &Component::updateSlot_);
    compact(fixedList_, &Component::fixedSlot_);
    compact(lateList_, &Component::lateSlot_);
}

void Runtime::RunFixedSteps()
{
    constexpr double kStep = TimeState::kFixedDeltaTime;
    constexpr double kEpsilon = 1e-9;
    time_.accumulator = std::min(time_.accumulator, static_cast<double>(TimeState::kMaxFrameTime));
    while (time_.accumulator + kEpsilon >= kStep)
    {
        time_.accumulator -= kStep;
        time_.fixedTime += kStep;
        time_.time = time_.fixedTime;
        time_.deltaTime = TimeState::kFixedDeltaTime;
        time_.inFixedTimeStep = true;
        RunList(fixedList_, kFixedList);
        for (EngineSystem* system : SystemsSnapshot())
            system->OnFixedStep(TimeState::kFixedDeltaTime);
        time_.inFixedTimeStep = false;
    }
    if (time_.accumulator < 0.0) time_.accumulator = 0.0;
}

void Runtime::Step(float realDeltaTime)
{
    if (!(realDeltaTime >= 0.0f)) realDeltaTime = 0.0f;
    float unscaled = std::min(realDeltaTime, TimeState::kMaxFrameTime);
    time_.realtimeSinceStartup += realDeltaTime;
    time_.unscaledDeltaTime = unscaled;

    if (gameBlocked())
    {
        // A full-screen overlay holds the game: no game frame, no game clock. Every system hears
        // of the held frame (the overlay counts down, sound pauses and keeps recording).
        for (EngineSystem* system : SystemsSnapshot())
            system->OnBlockedFrame(unscaled);
        return;
    }

    ++time_.frameCount;
    time_.unscaledTime += unscaled;
    input_->BeginFrame(unscaled);
    for (EngineSystem* system : SystemsSnapshot())
        system->OnInputPhase();
    RunStarts();

    float scaled = unscaled * time_.timeScale;
    time_.accumulator += scaled;
    RunFixedSteps();
    RunStarts();

    time_.frameTime += scaled;
    time_.time = time_.frameTime;
    time_.deltaTime = scaled;
    RunList(updateList_, kUpdateList);
    scheduler_->RunInvokes();
    scheduler_->ResumeRoutines();
    for (EngineSystem* system : SystemsSnapshot())
        system->OnAnimationPass();
    RunList(lateList_, kLateList);
    for (EngineSystem* system : SystemsSnapshot())
        system->OnRender();
    EndOfFrame();
}

void Runtime::EndOfFrame()
{
    scheduler_->ResumeEndOfFrame();
    for (EngineSystem* system : SystemsSnapshot())
        system->OnEndOfFrame();
    scenes_->StepBackgroundLoad();
    scenes_->ProcessActivations(time_.time);

    // Free what was destroyed this frame; nothing may point at it from the frame lists.
    CompactLists();
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](Component* c) { return c->destroyed_; }),
                         pendingStarts_.end());
    if (Scene* active = scenes_->activeScene()) active->CollectDestroyed(deadObjects_);
    scenes_->persistentScene()->CollectDestroyed(deadObjects_);
    deadComponents_.clear();
    deadObjects_.clear();
}

void Runtime::LoadSceneNow(std::string_view name)
{
    scenes_->LoadScene(name);
    scenes_->ProcessActivations(time_.time);
    CompactLists();
    if (Scene* active = scenes_->activeScene()) active->CollectDestroyed(deadObjects_);
}

void Runtime::StepFrames(int frames, float realDeltaTime)
{
    for (int i = 0; i < frames; ++i)
        Step(realDeltaTime);
}

bool Runtime::StepUntil(const std::function<bool()>& condition, float maxSeconds, float realDeltaTime)
{
    double elapsed = 0.0;
    while (!condition())
    {
        if (elapsed >= maxSeconds) return false;
        Step(realDeltaTime);
        elapsed += realDeltaTime;
    }
    return true;
}

void Runtime::ForEachLiveComponent(const std::function<void(Component*)>& visit) const
{
    auto walkScene = [&](Scene* scene)
    {
        if (scene == nullptr || !scene->isLoaded()) return;
        std::vector<Component*> live;
        scene->ForEachObject(
            [&](GameObject* object)
            {
                if (!object->IsLive()) return;
                for (const auto& component : object->components())
                {
                    if (component->enabledCalled_) live.push_back(component.get());
                }
            });
        for (Component* component : live)
        {
            if (!component->destroyed_) visit(component);
        }
    };
    walkScene(scenes_->activeScene());
    walkScene(scenes_->persistentScene());
}

void Runtime::BroadcastApplicationPause(bool paused)
{
    ForEachLiveComponent(
        [paused](Component* component) {
            Lifecycle::Guard(component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
        });
}

void Runtime::Shutdown()
{
    if (shutDown_) return;
    shutDown_ = true;
    ForEachLiveComponent(
        [](Component* component)
        { Lifecycle::Guard(component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); }); });
    if (scenes_) scenes_->UnloadAll();
}

void Application::Quit()
{
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->RequestQuit();
}

bool Application::isHeadless()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime == nullptr || runtime->options().headless;
}

} // namespace eng
