/*
 * Runs small scenes through the runtime and compares the callbacks their scripts receive with an
 * expected order. The first test is a table: each case builds a scene, runs one frame, may act on
 * the runtime, and then compares the journal that its recorders filled. The others change objects
 * between frames, throw from an update and switch scenes. Creating objects or asking for a scene
 * is followed by a Step wherever a frame's effect is checked, since starts, updates and scene
 * changes happen there.
 */
#include "EngineTestSupport.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace eng;
using enginetest::Recorder;
using enginetest::RuntimeFixture;

namespace
{
using Journal = std::vector<std::string>;

struct LifecycleCase
{
    const char* name;
    std::function<void(Journal&, SceneBuild&)> build;
    std::function<void(Journal&, Runtime&)> act; // after the first frame
    Journal expected;
};

// Switches its target off while the scene is waking. The target must be set before Awake runs,
// because the pointer is dereferenced unchecked.
class Deactivator : public Behaviour
{
public:
    GameObject* target = nullptr;
    void Awake() override { target->SetActive(false); }
};
} // namespace

TEST(Lifecycle, OrderOfCallbacks)
{
    const std::vector<LifecycleCase> cases = {
        {"active object, enabled script",
         [](Journal& j, SceneBuild&) { GameObject::Create("A")->AddComponent<Recorder>(&j); },
         nullptr,
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update"}},
        {"inactive object wakes only when activated",
         [](Journal& j, SceneBuild&)
         {
             GameObject* a = GameObject::Create("A");
             // Switched off before the script is added, so the recorder never sits on an active
             // object.
             a->SetActive(false);
             a->AddComponent<Recorder>(&j);
         },
         [](Journal&, Runtime&) { GameObject::Find("A"); },
         {}},
        {"disabled script still wakes, never starts",
         [](Journal& j, SceneBuild&)
         { GameObject::Create("A")->AddComponent<Recorder>(&j)->SetEnabled(false); },
         nullptr,
         {"A.Awake"}},
        {"every object of a scene wakes before any starts, parents first",
         [](Journal& j, SceneBuild&)
         {
             GameObject* a = GameObject::Create("A");
             a->AddComponent<Recorder>(&j);
             // A1 is a child of A and is created before B, so the expected order fits both
             // hierarchy and creation order.
             GameObject* child = GameObject::Create("A1", a->transform());
             child->AddComponent<Recorder>(&j);
             GameObject::Create("B")->AddComponent<Recorder>(&j);
         },
         nullptr,
         {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "A1.Start",
          "B.Start", "A.Update", "A1.Update", "B.Update"}},
        {"an object deactivated by an earlier Awake does not wake",
         [](Journal& j, SceneBuild&)
         {
             GameObject* first = GameObject::Create("First");
             GameObject* second = GameObject::Create("Second");
             // Second gets its script before First does. The journal stays empty only because a
             // builder's scripts wake after the scene is built; waking inside AddComponent would
             // already have noted Second.Awake.
             second->AddComponent<Recorder>(&j);
             first->AddComponent<Deactivator>()->target = second;
         },
         nullptr,
         {}},
    };
    for (const LifecycleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the fixture and so destroyed after it: recorders keep a raw pointer to
        // the journal for as long as the runtime holds them.
        Journal journal;
        RuntimeFixture fixture([&](SceneBuild& build) { c.build(journal, build); });
        // The fixture's constructor has already run a step of zero length. The two steps together
        // must give one Start and one Update per running script, as the expected lists show.
        fixture.runtime.Step(0.02f);
        if (c.act) c.act(journal, fixture.runtime);
        // Compared while the fixture is still alive, so callbacks from its teardown cannot enter
        // the comparison.
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(Lifecycle, RunTimeChanges)
{
    Journal journal;
    RuntimeFixture fixture;
    Runtime& runtime = fixture.runtime;

    // Adding to an active object wakes and enables at once; Start waits for the next frame.
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
    runtime.Step(0.02f);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update"}));

    // The frame spent inactive adds no Update, and switching back on repeats neither Awake nor
    // Start.
    journal.clear();
    a->SetActive(false);
    runtime.Step(0.02f);
    a->SetActive(true);
    runtime.Step(0.02f);
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnEnable", "A.Update"}));

    // Deactivating a parent disables its children; the child's own switch stays on.
    journal.clear();
    // No step runs in this block, so A, which is still active, adds no Update to the journal.
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>(&journal);
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable", "C.OnDisable"}));

    // Destroy is effective at once: no further callbacks, lookups miss it, Refs read null.
    journal.clear();
    // The Ref is taken while the object is alive, to show that it turns null without being touched
    // itself.
    Ref<GameObject> ref(a);
    Destroy(a);
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_THROW(ref->name(), NullReferenceError);
    // A whole frame must add nothing: A is destroyed and C is still off through its parent.
    runtime.Step(0.02f);
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnDestroy"}));
}

namespace
{
class Thrower : public Behaviour
{
public:
    void Update() override { throw std::runtime_error("wheel missing"); }
};
class Counter : public Behaviour
{
public:
    int updates = 0;
    void Update() override { ++updates; }
};
} // namespace

TEST(Lifecycle, ErrorInOneUpdateDoesNotStopTheNext)
{
    RuntimeFixture fixture;
    // Bad is created before Good, so its Update comes first and an error that escaped would keep
    // Good from counting.
    GameObject::Create("Bad")->AddComponent<Thrower>();
    Counter* counter = GameObject::Create("Good")->AddComponent<Counter>();
    // The log is shared by the whole program; remembering the last number keeps lines of earlier
    // tests out of the search.
    uint64_t before = Log::LastNumber();
    fixture.runtime.StepFrames(2, 0.02f);
    EXPECT_EQ(counter->updates, 2);
    EXPECT_TRUE(Log::Contains("Thrower.Update on 'Bad' failed: wheel missing", before));
}

TEST(Lifecycle, SceneChangeNullsRefsAndKeepsPersistentObjects)
{
    Runtime runtime;
    runtime.scenes().AddToBuild("One", [](SceneBuild&) { GameObject::Create("Local"); });
    runtime.scenes().AddToBuild("Two", [](SceneBuild&) { GameObject::Create("Other"); });
    runtime.scenes().LoadScene("One");
    runtime.Step(0.02f);
    // Local exists only after the step above, because LoadScene merely asks for the scene and the
    // step builds it.
    Ref<GameObject> local(GameObject::Find("Local"));
    GameObject* kept = GameObject::Create("Kept");
    // Kept is created while One is active, so without this call it would go with that scene.
    DontDestroyOnLoad(kept);
    ASSERT_TRUE(local);
    runtime.scenes().LoadScene("Two");
    runtime.Step(0.02f);
    EXPECT_FALSE(local);
    EXPECT_EQ(runtime.scenes().activeScene()->name(), "Two");
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
}
