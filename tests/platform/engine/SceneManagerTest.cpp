/*
 * Checks how scene loads that compete with each other are settled, and that a dropped load leaves
 * nothing behind. Loads sets up three scenes whose slices add probes; the probes report to a
 * census, which tells objects that were built from objects that woke. Most tests bring a
 * background load of Garage to the point where it is built but held, then ask for something else
 * and step the runtime. Requests take effect in a step, so the order of calls within one frame and
 * the number of steps afterwards both matter.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace
{

using namespace eng;

// Counts, per scene name, how many of its probes are alive and how many ever woke.
struct Census
{
    std::map<std::string, int> alive;
    std::map<std::string, int> woken;
};

// The constructor and destructor keep the alive count balanced, while the woken count only grows.
// A scene that was built and then dropped therefore ends with 0 alive and 0 woken.
class Probe : public Behaviour
{
public:
    Probe(Census* census, std::string scene) : mCensus(census), mScene(std::move(scene))
    {
        ++mCensus->alive[mScene];
    }
    ~Probe() override { --mCensus->alive[mScene]; }
    void Awake() override { ++mCensus->woken[mScene]; }

private:
    // Not owned, and used by the destructor, so the census must outlive the last probe.
    Census* mCensus;
    std::string mScene;
};

// A build list of three scenes, each built in a few slices with a probe in every slice.
struct Loads
{
    // The builders capture this, so a Loads has to stay where it was constructed; the tests keep
    // it as a local variable.
    Loads()
    {
        for (const char* name : {"Menu", "Garage", "Level"})
        {
            runtime.scenes().AddToBuild(name,
                                        [this, scene = std::string(name)](SceneBuild& build)
                                        {
                                            // The slice holds its own copy of the scene name,
                                            // because a background load runs slices in later
                                            // frames, when the builder has already returned.
                                            for (int i = 0; i < 3; ++i)
                                                build.Slice([this, scene] { AddProbe(scene); });
                                        });
        }
        runtime.scenes().LoadScene("Menu");
        // One step is enough for an at-once load, so each test begins with Menu active.
        runtime.Step(kFrame);
    }

    void AddProbe(const std::string& scene)
    {
        GameObject::Create("Probe")->AddComponent<Probe>(&census, scene);
    }

    // Returns a load that is fully built but not yet allowed to become active.
    std::shared_ptr<AsyncOperation> HeldLoad(std::string_view scene)
    {
        auto operation = runtime.scenes().LoadSceneAsync(scene);
        // Forbidden before the first step, so the load cannot activate by itself once it is built.
        operation->SetAllowSceneActivation(false);
        // The builder and its three slices count as four pieces; six frames leave room to finish
        // them and then wait.
        runtime.StepFrames(6, kFrame); // built and held at 0.9
        EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
        return operation;
    }

    // The cast lets this const helper call scenes() on the runtime.
    std::string active() const { return const_cast<Runtime&>(runtime).scenes().activeScene()->name(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    // Declared before the runtime and so destroyed after it: probes still alive at the end count
    // themselves out here.
    Census census;
    Runtime runtime;
};

struct ReplacementCase
{
    const char* name;
    // What replaces the held load of "Garage"; returns the scene that ends up active.
    std::function<std::string(Loads&)> replace;
};

// GoogleTest finds this function by argument type and prints the name for a case, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ReplacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class HeldLoadReplaced : public ::testing::TestWithParam<ReplacementCase>
{
};

// At most one background load: whatever replaces a held load drops it, with everything it
// built, and the run ends with no load left behind.
TEST_P(HeldLoadReplaced, TheHeldLoadIsDroppedAndItsSceneFreed)
{
    Loads f;
    std::shared_ptr<AsyncOperation> held = f.HeldLoad("Garage");
    // Proves that the held scene really exists; without it the zero counts below would also pass
    // for a load that never built anything.
    ASSERT_EQ(f.census.alive["Garage"], 3);
    uint64_t mark = Log::LastNumber();

    // The replacement is only asked for here; the frames that follow carry it out.
    std::string expected = GetParam().replace(f);
    // Eight frames also suffice for the slowest replacement, a background load of Level with its
    // builder and three slices.
    f.runtime.StepFrames(8, Loads::kFrame);

    EXPECT_TRUE(held->cancelled());
    // Cancelled and done are separate ends: a dropped load never reports that it finished.
    EXPECT_FALSE(held->isDone());
    EXPECT_EQ(f.census.alive["Garage"], 0) << "the dropped scene is freed";
    EXPECT_EQ(f.census.woken["Garage"], 0) << "nothing of a dropped scene wakes";
    EXPECT_TRUE(Log::Contains("background load of 'Garage' was dropped", mark));
    EXPECT_EQ(f.active(), expected);
    EXPECT_FALSE(f.runtime.scenes().HasPendingWork()) << "no load is left held for the rest of the run";
}

// The last argument turns the case name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HeldLoadReplaced,
                         ::testing::Values(ReplacementCase{"NewBackgroundLoad",
                                                           [](Loads& f)
                                                           {
                                                               f.runtime.scenes().LoadSceneAsync(
                                                                   "Level"); // activation allowed
                                                               return std::string("Level");
                                                           }},
                                           ReplacementCase{"AtOnceLoad",
                                                           [](Loads& f)
                                                           {
                                                               f.runtime.scenes().LoadScene("Level");
                                                               return std::string("Level");
                                                           }},
                                           ReplacementCase{"AtOnceLoadByIndex",
                                                           [](Loads& f)
                                                           {
                                                               // Index 0 is Menu, the first scene added, so this
                                                               // case reloads the scene that is already active.
                                                               f.runtime.scenes().LoadScene(0);
                                                               return std::string("Menu");
                                                           }}),
                         [](const ::testing::TestParamInfo<ReplacementCase>& info)
                         { return std::string(info.param.name); });

TEST(SceneManagerLoads, AtOnceLoadAskedFirstStillDropsABackgroundLoadStartedAfterIt)
{
    Loads f;
    uint64_t mark = Log::LastNumber();
    f.runtime.scenes().LoadScene("Level");
    // Asked for after the at-once load but in the same frame, before a step has carried that one
    // out.
    auto late = f.runtime.scenes().LoadSceneAsync("Garage");
    f.runtime.Step(Loads::kFrame);
    EXPECT_EQ(f.active(), "Level");
    EXPECT_TRUE(late->cancelled());
    EXPECT_EQ(f.census.woken["Garage"], 0);
    EXPECT_TRUE(Log::Contains("background load of 'Garage' was dropped", mark));
    // The cancel shows after one step; the freeing of what was built is checked after a second.
    f.runtime.Step(Loads::kFrame);
    EXPECT_EQ(f.census.alive["Garage"], 0);
    EXPECT_FALSE(f.runtime.scenes().HasPendingWork());
}

TEST(SceneManagerLoads, ReleasedLoadAndAtOnceLoadInTheSameFrameWakeOnlyTheAtOnceScene)
{
    Loads f;
    std::shared_ptr<AsyncOperation> held = f.HeldLoad("Garage");
    // This only gives permission. The activation itself would happen in the next step, so the
    // at-once load asked for below still comes in time to win.
    held->SetAllowSceneActivation(true);
    f.runtime.scenes().LoadScene("Level");
    f.runtime.StepFrames(2, Loads::kFrame);
    EXPECT_EQ(f.active(), "Level");
    EXPECT_EQ(f.census.woken["Garage"], 0) << "the released scene never wakes only to be thrown away";
    EXPECT_EQ(f.census.alive["Garage"], 0);
    EXPECT_TRUE(held->cancelled());
}

TEST(SceneManagerLoads, CancelAndUnloadTouchOnlyTheLoadTheyName)
{
    Loads f;
    std::shared_ptr<AsyncOperation> held = f.HeldLoad("Garage");
    // Null names no load and must not be taken to mean the current one.
    f.runtime.scenes().CancelLoad(nullptr);
    // Level is neither active nor loading, so there is nothing to unload and the answer is false.
    EXPECT_FALSE(f.runtime.scenes().UnloadSceneAsync("Level"));
    EXPECT_FALSE(held->cancelled());

    // Garage is not active yet, so unloading it means cancelling its held load.
    EXPECT_TRUE(f.runtime.scenes().UnloadSceneAsync("Garage"));
    f.runtime.Step(Loads::kFrame);
    EXPECT_TRUE(held->cancelled());
    EXPECT_EQ(f.census.alive["Garage"], 0);
    EXPECT_FALSE(f.runtime.scenes().HasPendingWork());
    f.runtime.scenes().CancelLoad(held); // a second cancel of the same load is a no-op
    EXPECT_EQ(f.active(), "Menu");
}

TEST(SceneManagerLoads, AnUnknownSceneLeavesTheHeldLoadAlone)
{
    Loads f;
    std::shared_ptr<AsyncOperation> held = f.HeldLoad("Garage");
    // An unknown name gives a null operation, so a caller has to test the result before using it.
    EXPECT_EQ(f.runtime.scenes().LoadSceneAsync("Nowhere"), nullptr);
    f.runtime.scenes().LoadScene("Nowhere");
    // Only indices 0 to 2 exist in this build list.
    f.runtime.scenes().LoadScene(99);
    // Loads are carried out in a step, so a wrongly accepted request would show its effect on the
    // held load here.
    f.runtime.Step(Loads::kFrame);
    EXPECT_FALSE(held->cancelled());
    // The held load must still be usable: once allowed, it activates within a single step.
    held->SetAllowSceneActivation(true);
    f.runtime.Step(Loads::kFrame);
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(f.active(), "Garage");
}

} // namespace
