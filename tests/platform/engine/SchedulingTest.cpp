/*
 * Checks what happens in which frame: fixed steps, delayed calls, routines and background loads.
 * The scripts here record events with the frame number or the time, and the tests step the runtime
 * by hand with chosen frame lengths, so the expected counts follow from simple sums. The time
 * scale slows game time alone; waits in real time and scene loading go on while the game is
 * paused. Routines belong to the script that started them and end when its object is deactivated.
 */
#include "EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

#include <gtest/gtest.h>

using namespace eng;
using enginetest::RuntimeFixture;

namespace
{
class FixedCounter : public Behaviour
{
public:
    int steps = 0;
    std::vector<float> deltas;
    std::vector<double> times;
    void FixedUpdate() override
    {
        ++steps;
        // Within a fixed step, deltaTime reads the fixed length of 0.02 and not the length of the
        // frame.
        deltas.push_back(Time::deltaTime());
        times.push_back(Time::timeExact());
    }
};

class Timers : public Behaviour
{
public:
    std::vector<std::string> events;
    void Fire() { events.push_back(Format("fire")); }
    void Tick() { events.push_back(Format("tick")); }
    // The frame number is part of the event, so comparing events also compares the frames in which
    // they happened.
    std::string Format(const char* what) const
    {
        return std::string(what) + "@" + std::to_string(Time::frameCount());
    }

    Routine GameWait(float seconds)
    {
        // Recorded before the first wait, so it appears even when the wait never ends.
        events.push_back(Format("game-start"));
        co_await WaitForSeconds(seconds);
        events.push_back(Format("game-end"));
    }
    Routine RealWait(float seconds)
    {
        co_await WaitForSecondsRealtime(seconds);
        events.push_back(Format("real-end"));
    }
    Routine Child()
    {
        co_await NextFrame();
        events.push_back(Format("child"));
    }
    Routine Parent()
    {
        // Waits for the whole child routine; the tests expect the parent to go on in the frame
        // after the child ends.
        co_await Child();
        events.push_back(Format("parent"));
        co_await WaitForEndOfFrame();
        events.push_back(Format("eof"));
    }
    Routine Failing()
    {
        // The wait moves the throw out of StartCoroutine and into a later step, where the
        // scheduler has to deal with it.
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
};
} // namespace

TEST(Scheduling, FixedStepsPerFrame)
{
    struct Case
    {
        float frameTime;
        float timeScale;
        int frames;
        int expectedSteps;
    };
    // Steps are game time divided by 0.02, and what is left of a frame is carried over. Frames of
    // 0.05 s hold 2.5 steps each, so four of them give 10; dropping the remainder would give 8. A
    // frame of 1 s is cut to a third of a second, which holds 16 whole steps.
    const Case cases[] = {
        {0.02f, 1.0f, 10, 10},   {0.01f, 1.0f, 10, 5},
        {0.05f, 1.0f, 4, 10},    {1.0f, 1.0f, 1, 16}, // capped at a third of a second
        {0.02f, 0.001f, 100, 0},                      // paused: 0.002 s of game time
        {0.02f, 0.0f, 100, 0},   {1.0f / 60.0f, 1.0f, 60, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frameTime << " s x" << c.timeScale);
        // A new runtime for each case, so no leftover time from the previous case adds a step.
        RuntimeFixture fixture;
        FixedCounter* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
        Time::SetTimeScale(c.timeScale);
        fixture.runtime.StepFrames(c.frames, c.frameTime);
        EXPECT_EQ(counter->steps, c.expectedSteps);
        for (float dt : counter->deltas)
            EXPECT_FLOAT_EQ(dt, 0.02f);
        // Time moves on by one fixed step even between two steps of the same frame. Starting at 1
        // lets the cases without steps pass through.
        for (size_t i = 1; i < counter->times.size(); ++i)
            EXPECT_NEAR(counter->times[i] - counter->times[i - 1], 0.02, 1e-9);
    }
}

TEST(Scheduling, InvokeAndRoutinesUnderTimeScales)
{
    struct Case
    {
        float timeScale;
        bool gameEnds;
    };
    // The 0.6 s of real time below make 0.6 s, 0.0006 s and 0 s of game time, so a game wait of
    // 0.5 s ends only in the first case, while the real one ends in all three.
    for (Case c : {Case{1.0f, true}, Case{0.001f, false}, Case{0.0f, false}})
    {
        SCOPED_TRACE(c.timeScale);
        RuntimeFixture fixture;
        Timers* timers = GameObject::Create("T")->AddComponent<Timers>();
        Time::SetTimeScale(c.timeScale);
        timers->Invoke(&Timers::Fire, 0.5f);
        timers->StartCoroutine(timers->GameWait(0.5f));
        timers->StartCoroutine(timers->RealWait(0.5f));
        fixture.runtime.StepFrames(30, 0.02f); // 0.6 s of real time
        auto has = [&](const std::string& prefix)
        {
            for (const std::string& e : timers->events)
            {
                // True only for a match at position 0, which ignores the frame number after the
                // name.
                if (e.rfind(prefix, 0) == 0) return true;
            }
            return false;
        };
        EXPECT_TRUE(has("game-start"));
        EXPECT_EQ(has("fire"), c.gameEnds);
        EXPECT_EQ(has("game-end"), c.gameEnds);
        EXPECT_TRUE(has("real-end"));
    }
}

TEST(Scheduling, RepeatingCancelChildRoutinesAndStopOnDeactivate)
{
    RuntimeFixture fixture;
    Runtime& runtime = fixture.runtime;
    Timers* timers = GameObject::Create("T")->AddComponent<Timers>();
    uint64_t start = Time::frameCount();

    // First after 0.1 s and then every 0.1 s: calls at 0.1, 0.2, 0.3, 0.4 and 0.5 make the five
    // expected ticks.
    timers->InvokeRepeating(&Timers::Tick, 0.1f, 0.1f);
    EXPECT_TRUE(timers->IsInvoking(&Timers::Tick));
    runtime.StepFrames(25, 0.02f); // 0.5 s
    int ticks = static_cast<int>(std::count_if(timers->events.begin(), timers->events.end(),
                                               [](const std::string& e) { return e.rfind("tick", 0) == 0; }));
    EXPECT_EQ(ticks, 5);
    timers->CancelInvoke(&Timers::Tick);
    EXPECT_FALSE(timers->IsInvoking(&Timers::Tick));

    timers->events.clear();
    timers->StartCoroutine(timers->Parent());
    runtime.StepFrames(3, 0.02f);
    // The frame number after the 25 steps above; the routine's events are counted from here.
    uint64_t f = start + 25;
    EXPECT_EQ(timers->events,
              (std::vector<std::string>{"child@" + std::to_string(f + 1), "parent@" + std::to_string(f + 2),
                                        "eof@" + std::to_string(f + 2)}));

    // A deactivated object's routines and scheduled calls stop for good.
    timers->events.clear();
    timers->Invoke(&Timers::Fire, 0.05f);
    timers->StartCoroutine(timers->GameWait(0.05f));
    timers->gameObject()->SetActive(false);
    // Switched back on at once, so the stop must come from the deactivation itself and not from
    // being inactive when the calls fall due.
    timers->gameObject()->SetActive(true);
    // 0.2 s, well past the 0.05 s both waits asked for.
    runtime.StepFrames(10, 0.02f);
    EXPECT_EQ(timers->events.size(), 1u); // only game-start
    EXPECT_EQ(runtime.scheduler().runningRoutines(), 0u);

    // An error inside a routine is logged and ends only that routine.
    uint64_t before = Log::LastNumber();
    timers->StartCoroutine(timers->Failing());
    runtime.StepFrames(2, 0.02f);
    EXPECT_TRUE(Log::Contains("Timers.Coroutine on 'T' failed: routine broke", before));
}

TEST(Scheduling, BackgroundLoadHoldsAtNinetyPercentUntilAllowed)
{
    Runtime runtime;
    int slicesRun = 0;
    bool wokeEarly = false;
    struct Probe : Behaviour
    {
        bool* woke = nullptr;
        // The pointer is set after AddComponent returns, which works because a scene under
        // construction does not wake its scripts yet.
        void Awake() override { *woke = true; }
    };
    runtime.scenes().AddToBuild("Menu", [](SceneBuild&) { GameObject::Create("MenuRoot"); });
    // Five slices and the builder itself: 0.9 x 6 / 6 rounds below 0.9 in floats, yet a built
    // load must read exactly 0.9.
    runtime.scenes().AddToBuild(
        "Level",
        [&](SceneBuild& build)
        {
            for (int i = 0; i < 5; ++i)
                build.Slice(
                    [&, i]
                    {
                        // The slice captures i by value because it runs in a later frame, when the
                        // loop variable is gone; the counters belong to the test and live on.
                        ++slicesRun;
                        GameObject::Create("Part" + std::to_string(i))->AddComponent<Probe>()->woke =
                            &wokeEarly;
                    });
        });
    runtime.scenes().LoadScene("Menu");
    runtime.Step(0.02f);
    Time::SetTimeScale(0.0f); // a paused game still loads

    std::shared_ptr<AsyncOperation> op = runtime.scenes().LoadSceneAsync("Level");
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    // One piece is done per frame, the builder first: 0.9 x 1 / 6 = 0.15 after the first frame,
    // 0.6 after the fourth and 0.9 after the sixth. The last two frames show that it holds there.
    for (int i = 0; i < 8; ++i)
    {
        runtime.Step(0.02f);
        progress.push_back(op->progress());
    }
    EXPECT_EQ(slicesRun, 5);
    EXPECT_FALSE(wokeEarly);
    EXPECT_NEAR(progress[0], 0.9f * 1 / 6, 1e-6);
    EXPECT_NEAR(progress[3], 0.9f * 4 / 6, 1e-6);
    EXPECT_EQ(progress[5], 0.9f);
    EXPECT_FLOAT_EQ(progress[7], 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(runtime.scenes().activeScene()->name(), "Menu");

    op->SetAllowSceneActivation(true);
    // Activation takes one step, which wakes the new scene, makes it active and frees the old one.
    runtime.Step(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(wokeEarly);
    EXPECT_EQ(runtime.scenes().activeScene()->name(), "Level");
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);

    // A cancelled held load drops what it built and never activates.
    std::shared_ptr<AsyncOperation> again = runtime.scenes().LoadSceneAsync("Menu");
    again->SetAllowSceneActivation(false);
    // Menu has no slices, so three frames are enough to build it and leave it held.
    runtime.StepFrames(3, 0.02f);
    // The active scene is Level, so this names the held load and cancels it.
    EXPECT_TRUE(runtime.scenes().UnloadSceneAsync("Menu"));
    runtime.StepFrames(3, 0.02f);
    EXPECT_TRUE(again->cancelled());
    EXPECT_EQ(runtime.scenes().activeScene()->name(), "Level");
}

TEST(Scheduling, TimeSinceLevelLoadCountsFromActivation)
{
    RuntimeFixture fixture;
    fixture.runtime.StepFrames(10, 0.02f);
    // Loads the fixture's own scene again; reloading must restart the level clock but not the game
    // clock.
    fixture.runtime.scenes().LoadScene("Test");
    fixture.runtime.Step(0.02f);
    fixture.runtime.StepFrames(5, 0.02f);
    // The step that activates the scene does not count: only the five after it do, 5 x 0.02 = 0.1.
    // The total takes in all 16 steps, 16 x 0.02 = 0.32.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1, 1e-5);
    EXPECT_NEAR(Time::time(), 0.32, 1e-5);
}
