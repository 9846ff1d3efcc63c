/*
 * Runs the engine's frame loop and owns what it drives: settings, input, scheduler, scenes and
 * services. Step takes one frame through input, pending Starts, fixed steps, Update, routines,
 * animation, LateUpdate, rendering and the end of the frame, calling the registered systems
 * between these stages. Components sit in per-callback lists as raw pointers, so destroyed ones
 * are first blanked out of the lists, then parked in graveyards, and freed only when EndOfFrame
 * has compacted the lists. The newest runtime is the current one, and its destructor restores the
 * one before it, so nested runtimes must end in reverse order.
 */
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
        // The process id separates concurrent processes and the counter separates runtimes within
        // one, giving names that end in 0, 1, 2 and so on for a process.
        auto candidate = base / fmt::format("motorbike-run-{}-{}", getpid(), g_tempCounter++);
        std::error_code ec;
        // create_directories returns false for a folder that already exists, so a leftover one is
        // passed over and the next number tried.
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

Runtime::Runtime(RuntimeOptions options) : mOptions(std::move(options))
{
    mPrevious = g_current;
    // Set before the members are built, so code that runs during their construction can already
    // reach this runtime through Current.
    g_current = this;
    if (mOptions.dataDir.empty())
    {
        mOptions.dataDir = MakeTempDataDir();
        // Only a folder made here is deleted by the destructor; one given in the options is left
        // in place.
        mOwnsDataDir = true;
    }
    else
    {
        std::error_code ec;
        std::filesystem::create_directories(mOptions.dataDir, ec);
        if (ec)
            Log::Error(fmt::format("Cannot create the data folder '{}': {}", mOptions.dataDir.string(),
                                   ec.message()));
    }
    mSettings = std::make_unique<Settings>();
    mSettings->Load(mOptions.settingsFile);
    mInput = std::make_unique<InputState>();
    ApplyInputBindings(*mInput, *mSettings);
    mScheduler = std::make_unique<Scheduler>();
    mScenes = std::make_unique<SceneManager>();
    Random::SetGlobalSeed(mOptions.seed);
}

Runtime::~Runtime()
{
    // Quit callbacks and scene unloading run while every subsystem still exists. The raw pointer
    // lists are emptied next, before the graveyards free the components they point at.
    Shutdown();
    mPendingStarts.clear();
    mUpdateList.clear();
    mFixedList.clear();
    mLateList.clear();
    mScheduler.reset();
    mDeadComponents.clear();
    mDeadObjects.clear();
    mScenes.reset();
    DestroyServices();
    if (mOwnsDataDir)
    {
        std::error_code ec;
        std::filesystem::remove_all(mOptions.dataDir, ec);
    }
    // Restored last, so destructors that run above still find this runtime through Current.
    g_current = mPrevious;
}

void Runtime::DestroyServices()
{
    // Systems are held as raw pointers, so the list is emptied before the objects behind them may
    // go.
    mSystems.clear();
    // Last created, first destroyed. A destructor may still ask for a service (a last write of
    // preferences): one already gone is made again and dropped in its turn, so the walk never
    // runs over a list that changed under it.
    while (!mServiceOrder.empty())
    {
        const std::type_index key = mServiceOrder.back();
        mServiceOrder.pop_back();
        auto found = mServices.find(key);
        // A key may have no entry left in the map, and then there is nothing to destroy.
        if (found == mServices.end()) continue;
        // The entry leaves the map before the service dies, so a lookup from its destructor can't
        // find the half-destroyed object.
        std::shared_ptr<void> service = std::move(found->second);
        mServices.erase(found);
        service.reset();
    }
    // A service made again during the walk may have added a system, whose pointer must not remain.
    mSystems.clear();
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
    mSystems.push_back(system);
    // The stable sort keeps systems of equal order in the sequence they were added.
    std::stable_sort(mSystems.begin(), mSystems.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->Order() < b->Order(); });
}

const std::vector<EngineSystem*>& Runtime::SystemsSnapshot()
{
    // A hook may create a system; the walk goes over a copy kept in a reused buffer, so a frame
    // allocates nothing for it once the buffer has grown.
    mSystemsSnapshot.assign(mSystems.begin(), mSystems.end());
    return mSystemsSnapshot;
}

bool Runtime::gameBlocked() const
{
    return std::any_of(mSystems.begin(), mSystems.end(),
                       [](const EngineSystem* s) { return s->BlocksGame(); });
}

// A slot of -1 means the component is not in that list, so registering twice adds it only once.
// The slot is its index, which lets Unregister find it without a search.
void Runtime::Register(Component* component)
{
    uint32_t bits = component->mCallbackBits;
    if ((bits & kHasUpdate) && component->mUpdateSlot < 0)
    {
        component->mUpdateSlot = static_cast<int32_t>(mUpdateList.size());
        mUpdateList.push_back(component);
    }
    if ((bits & kHasFixedUpdate) && component->mFixedSlot < 0)
    {
        component->mFixedSlot = static_cast<int32_t>(mFixedList.size());
        mFixedList.push_back(component);
    }
    if ((bits & kHasLateUpdate) && component->mLateSlot < 0)
    {
        component->mLateSlot = static_cast<int32_t>(mLateList.size());
        mLateList.push_back(component);
    }
}

void Runtime::Unregister(Component* component)
{
    auto drop = [this](std::vector<Component*>& list, int32_t& slot)
    {
        if (slot >= 0)
        {
            // Blanked rather than erased, because RunList may be walking this list by index and
            // the other components' slots must stay right. CompactLists closes the gaps later.
            list[static_cast<size_t>(slot)] = nullptr;
            slot = -1;
            mListsDirty = true;
        }
    };
    drop(mUpdateList, component->mUpdateSlot);
    drop(mFixedList, component->mFixedSlot);
    drop(mLateList, component->mLateSlot);
}

void Runtime::AddPendingStart(Component* component)
{
    if (!component->mStartPending)
    {
        component->mStartPending = true;
        mPendingStarts.push_back(component);
    }
}

// Takes ownership without freeing, so a component destroyed inside its own callback stays valid
// memory until the frame ends.
void Runtime::AddToGraveyard(std::unique_ptr<Component> component)
{
    mDeadComponents.push_back(std::move(component));
}
void Runtime::AddToGraveyard(std::unique_ptr<GameObject> object)
{
    mDeadObjects.push_back(std::move(object));
}

void Runtime::RunStarts()
{
    // The running flag stops a nested call from swapping the lists while the loop below is walking
    // one of them.
    if (mPendingStarts.empty() || mRunningStarts) return;
    // The two lists trade places and keep their capacity, so a component enabled in steady play
    // (a light switched on) allocates nothing; a Start may enable more, which wait for the next
    // call.
    mRunningStarts = true;
    mStartsRunning.swap(mPendingStarts);
    for (size_t i = 0; i < mStartsRunning.size(); ++i)
    {
        Component* component = mStartsRunning[i];
        // Cleared before the checks, so a component skipped here can be queued again when it is
        // next enabled.
        component->mStartPending = false;
        if (component->mDestroyed || component->mStarted || !component->mEnabledCalled) continue;
        // Set before Start is called, so Start is attempted only once and RunList accepts the
        // component from then on.
        component->mStarted = true;
        Lifecycle::Guard(component, "Start", [component] { component->Start(); });
    }
    mStartsRunning.clear();
    mRunningStarts = false;
}

void Runtime::RunList(std::vector<Component*>& list, int which)
{
    static constexpr const char* kNames[] = {"Update", "FixedUpdate", "LateUpdate"};
    // The count is taken up front, so components added during the pass wait for the next one.
    // Indexing, unlike iterators, survives the reallocation such an addition can cause.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = list[i];
        // Null marks a component unregistered since the last compaction; one not yet started gets
        // no callbacks.
        if (component == nullptr || !component->mStarted) continue;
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
    if (!mListsDirty) return;
    mListsDirty = false;
    // Slides the live entries down in order and rewrites their slots. For example, A, null, B
    // becomes A, B, and B's slot goes from 2 to 1.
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
    compact(mUpdateList, &Component::mUpdateSlot);
    compact(mFixedList, &Component::mFixedSlot);
    compact(mLateList, &Component::mLateSlot);
}

void Runtime::RunFixedSteps()
{
    constexpr double kStep = TimeState::kFixedDeltaTime;
    constexpr double kEpsilon = 1e-9;
    // Caps the backlog, so a long hitch can't demand an unbounded run of steps in one frame.
    mTime.accumulator = std::min(mTime.accumulator, static_cast<double>(TimeState::kMaxFrameTime));
    for (EngineSystem* system : SystemsSnapshot())
        system->OnBeforeFixedSteps();
    // The epsilon lets a step run when rounding leaves the accumulator a hair short of it. That
    // can take the accumulator just below zero, which is corrected after the loop.
    while (mTime.accumulator + kEpsilon >= kStep)
    {
        mTime.accumulator -= kStep;
        mTime.fixedTime += kStep;
        // During fixed steps the game clock shows fixed time; Step puts the frame's own time and
        // delta back before Update.
        mTime.time = mTime.fixedTime;
        mTime.deltaTime = TimeState::kFixedDeltaTime;
        mTime.inFixedTimeStep = true;
        RunList(mFixedList, kFixedList);
        for (EngineSystem* system : SystemsSnapshot())
            system->OnFixedStep(TimeState::kFixedDeltaTime);
        mTime.inFixedTimeStep = false;
    }
    if (mTime.accumulator < 0.0) mTime.accumulator = 0.0;
    // Alpha is the leftover share of a step. If the step were 0.02 s, 0.05 s accumulated would run
    // two steps, leave 0.01 s and give 0.5.
    const float alpha = static_cast<float>(std::min(mTime.accumulator / kStep, 1.0));
    for (EngineSystem* system : SystemsSnapshot())
        system->OnAfterFixedSteps(alpha);
}

void Runtime::Step(float realDeltaTime)
{
    // Written as a negated comparison so that NaN, as well as a negative delta, becomes 0.
    if (!(realDeltaTime >= 0.0f)) realDeltaTime = 0.0f;
    for (EngineSystem* system : SystemsSnapshot())
        system->OnFrameStart(realDeltaTime);
    float unscaled = std::min(realDeltaTime, TimeState::kMaxFrameTime);
    // Real time advances by the full delta, even in held frames, while the other clocks use the
    // capped one.
    mTime.realtimeSinceStartup += realDeltaTime;
    mTime.unscaledDeltaTime = unscaled;

    if (gameBlocked())
    {
        // A full-screen overlay holds the game: no game frame, no game clock. Every system hears
        // of the held frame (the overlay counts down, sound pauses and keeps recording).
        for (EngineSystem* system : SystemsSnapshot())
            system->OnBlockedFrame(unscaled);
        return;
    }

    ++mTime.frameCount;
    mTime.unscaledTime += unscaled;
    mInput->BeginFrame(unscaled);
    for (EngineSystem* system : SystemsSnapshot())
        system->OnInputPhase();
    // Starts run here for components enabled since the last pass, and again after the fixed steps
    // for those enabled during them, so both get Start before this frame's Update.
    RunStarts();

    // At a time scale of 0 no game time accumulates, yet Update and LateUpdate still run, with a
    // delta of 0.
    float scaled = unscaled * mTime.timeScale;
    mTime.accumulator += scaled;
    RunFixedSteps();
    RunStarts();

    mTime.frameTime += scaled;
    mTime.time = mTime.frameTime;
    mTime.deltaTime = scaled;
    RunList(mUpdateList, kUpdateList);
    mScheduler->RunInvokes();
    mScheduler->ResumeRoutines();
    for (EngineSystem* system : SystemsSnapshot())
        system->OnAnimationPass();
    RunList(mLateList, kLateList);
    for (EngineSystem* system : SystemsSnapshot())
        system->OnRender();
    EndOfFrame();
}

void Runtime::EndOfFrame()
{
    mScheduler->ResumeEndOfFrame();
    for (EngineSystem* system : SystemsSnapshot())
        system->OnEndOfFrame();
    mScenes->StepBackgroundLoad();
    // Scene changes take effect here, when no component list is being walked.
    mScenes->ProcessActivations(mTime.time);

    // Free what was destroyed this frame; nothing may point at it from the frame lists.
    CompactLists();
    // The queue holds raw pointers, so destroyed components must leave it before the graveyards
    // are emptied below.
    mPendingStarts.erase(std::remove_if(mPendingStarts.begin(), mPendingStarts.end(),
                                        [](Component* c) { return c->mDestroyed; }),
                         mPendingStarts.end());
    if (Scene* active = mScenes->activeScene()) active->CollectDestroyed(mDeadObjects);
    mScenes->persistentScene()->CollectDestroyed(mDeadObjects);
    mDeadComponents.clear();
    mDeadObjects.clear();
}

// Activates the scene at once instead of at the end of a frame. Objects collected here stay in the
// graveyard until the next EndOfFrame or the runtime's destruction.
void Runtime::LoadSceneNow(std::string_view name)
{
    mScenes->LoadScene(name);
    mScenes->ProcessActivations(mTime.time);
    CompactLists();
    if (Scene* active = mScenes->activeScene()) active->CollectDestroyed(mDeadObjects);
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
        // Tested after the condition, so the last step still gets its check. With a limit of 1 s
        // and a delta of 0.25 s, four steps run and the condition is evaluated five times.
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
        // Components are gathered first and visited afterwards, because a visit may create or
        // destroy objects and change the containers being walked.
        std::vector<Component*> live;
        scene->ForEachObject(
            [&](GameObject* object)
            {
                if (!object->IsLive()) return;
                for (const auto& component : object->components())
                {
                    if (component->mEnabledCalled) live.push_back(component.get());
                }
            });
        for (Component* component : live)
        {
            // An earlier visit may have destroyed this one. Reading its flag relies on destroyed
            // components not being freed during the walk.
            if (!component->mDestroyed) visit(component);
        }
    };
    walkScene(mScenes->activeScene());
    walkScene(mScenes->persistentScene());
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
    if (mShutDown) return;
    // Set before the callbacks, so a nested call, or the destructor's call after an explicit
    // Shutdown, does nothing.
    mShutDown = true;
    ForEachLiveComponent(
        [](Component* component)
        { Lifecycle::Guard(component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); }); });
    if (mScenes) mScenes->UnloadAll();
}

void Application::Quit()
{
    if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->RequestQuit();
}

bool Application::isHeadless()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    // Having no runtime counts as headless.
    return runtime == nullptr || runtime->options().headless;
}

} // namespace eng
