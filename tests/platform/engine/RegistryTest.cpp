/*
 * Exercises access by name to a sample class: reading and writing fields as JSON, calling
 * operations, and finding objects by path. Sample binds one field of each supported sort used
 * here, among them an enum, vectors, a list, a nested record and an object reference, and is
 * registered together with its record type. The tests then create a Sample in a running scene and
 * work on it through the shared registry, comparing results with the C++ members where the JSON
 * alone would not prove the write. The last test registers a taken name, which has to end the
 * process.
 */
#include "platform/engine/Registry.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace eng;

namespace registrytest
{
enum class Gear
{
    Reverse,
    Neutral,
    First,
};
struct Setting
{
    float maxWheelie = 40.0f;
    std::vector<int> ratios{1, 2};
    static void Bind(Binder<Setting>& b) { b.MB_FIELD(maxWheelie).MB_FIELD(ratios); }
};

class Sample : public Behaviour
{
public:
    int levelNum = 1;
    std::string sceneName;
    Gear gear = Gear::Neutral;
    Vec3 offset{0, 1, 2};
    Quat turn{1, 0, 0, 0};
    Color tint{1, 0, 0, 1};
    std::vector<int> Price{0, 100, 200};
    Setting bikeSetting;
    Ref<GameObject> window;
    // Not bound, so the tests read it directly to see whether Press really ran.
    int calls = 0;

    void Press() { ++calls; }
    int Add(int a, int b) { return a + b; }
    std::string Echo(std::string text) { return text; }

    static void Bind(Binder<Sample>& b)
    {
        b.MB_FIELD(levelNum)
            .MB_FIELD(sceneName)
            .MB_FIELD(gear)
            .MB_FIELD(offset)
            .MB_FIELD(turn)
            .MB_FIELD(tint)
            .MB_FIELD(Price)
            .MB_FIELD(bikeSetting)
            .MB_FIELD(window)
            .MB_OP(Press)
            .MB_OP(Add)
            .MB_OP(Echo)
            .Static("answer", [] { return Json(42); });
    }
};
} // namespace registrytest

// Stands outside registrytest because a template of namespace eng can be specialised only from a
// namespace that encloses it.
template <>
struct eng::EnumNames<registrytest::Gear>
{
    // The position is the enumerator's value: Gear::First is 2 and finds names[2]. Reordering Gear
    // means reordering this list; a value with no entry, such as the 9 written below, reads back
    // as a number.
    static constexpr std::array<const char*, 3> names = {"Reverse", "Neutral", "First"};
};

namespace registrytest
{
REGISTER_RECORD(Setting);
REGISTER_CLASS(Sample, Behaviour);
} // namespace registrytest

using registrytest::Gear;
using registrytest::Sample;

TEST(Registry, FieldsReadAndWriteByName)
{
    enginetest::RuntimeFixture fixture;
    // The window case below resolves the path "Canvas/Window", so both objects must exist before
    // it.
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject::Create("Window", canvas->transform());
    Sample* sample = GameObject::Create("Holder")->AddComponent<Sample>();
    ClassRegistry& registry = ClassRegistry::Instance();

    struct Case
    {
        const char* path;
        Json write;
        Json readBack;
    };
    // The cases run in order on one object, and some depend on that. "Price.2" needs the original
    // three prices and so comes before Price is replaced by two. An object path may be written
    // without the leading slash but reads back with it. The field "enabled" is not bound by Sample
    // and comes from its base class.
    const Case cases[] = {
        {"levelNum", 7, 7},
        {"sceneName", "Game Play", "Game Play"},
        {"gear", "First", "First"},
        {"gear", 1, "Neutral"},
        {"gear", 9, 9}, // kept as a cast would keep it
        {"offset", Json::array({1.5, 2, 3}), Json::array({1.5, 2.0, 3.0})},
        {"turn", Json::array({0, 0, 0, 1}), Json::array({0.0, 0.0, 0.0, 1.0})},
        {"tint", Json::array({0, 0.5, 1, 1}), Json::array({0.0, 0.5, 1.0, 1.0})},
        {"Price.2", 350, 350},
        {"Price", Json::array({1, 2}), Json::array({1, 2})},
        {"bikeSetting.maxWheelie", 25.5, 25.5},
        {"bikeSetting.ratios.1", 9, 9},
        {"window", "Canvas/Window", "/Canvas/Window"},
        {"window", nullptr, nullptr},
        {"enabled", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        registry.Set(sample, c.path, c.write);
        EXPECT_EQ(registry.Get(sample, c.path), c.readBack);
    }
    EXPECT_FALSE(sample->enabled());
    // The raw value is checked too, since a 9 read back as JSON would not show what the member
    // holds.
    EXPECT_EQ(static_cast<int>(sample->gear), 9);
    // Both single writes are seen in the whole record: ratios began as 1, 2 and only index 1
    // became 9.
    EXPECT_EQ(registry.Get(sample, "bikeSetting"), (Json{{"maxWheelie", 25.5}, {"ratios", {1, 9}}}));
}

TEST(Registry, OperationsAndErrors)
{
    enginetest::RuntimeFixture fixture;
    Sample* sample = GameObject::Create("Holder")->AddComponent<Sample>();
    ClassRegistry& registry = ClassRegistry::Instance();

    // An operation that returns void gives a JSON null.
    EXPECT_EQ(registry.Call(sample, "Press", Json::array()), nullptr);
    EXPECT_EQ(sample->calls, 1);
    EXPECT_EQ(registry.Call(sample, "Add", Json::array({2, 3})), 5);
    // A lone value that is not an array is taken as the single argument.
    EXPECT_EQ(registry.Call(sample, "Echo", "hi"), "hi");
    EXPECT_EQ(registry.GetStatic("Sample", "answer"), 42);
    EXPECT_TRUE(registry.Find("Sample")->IsA("Behaviour"));

    // Each action is paired with a fragment its error message must contain. The fragments name the
    // field, class or operation where the caller would need it to find the mistake.
    const std::pair<std::function<void()>, const char*> errors[] = {
        {[&] { registry.Get(sample, "nope"); }, "Sample has no field 'nope'"},
        {[&] { registry.Set(sample, "levelNum", "seven"); }, "expected an integer"},
        {[&] { registry.Set(sample, "gear", "Fifth"); }, "not a value of Gear"},
        {[&] { registry.Get(sample, "Price.9"); }, "out of range"},
        {[&] { registry.Set(sample, "window", "Missing/Path"); }, "no object at path"},
        {[&] { registry.Call(sample, "Fly", Json::array()); }, "no operation 'Fly'"},
        {[&] { registry.Call(sample, "Add", Json::array({1})); }, "expected 2 arguments"},
        {[&] {
             // The argument count is right here, so the error must come from converting the second
             // argument.
             registry.Call(sample, "Add", Json::array({1, "x"}));
         },
         "expected an integer"},
        {[&] { registry.Require("Nobody"); }, "unknown class 'Nobody'"},
    };
    for (const auto& [action, message] : errors)
    {
        SCOPED_TRACE(message);
        try
        {
            action();
            ADD_FAILURE() << "no error";
        }
        catch (const std::exception& error)
        {
            // Any standard exception is accepted, so this table fixes the wording and not the type
            // of the error.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Registry, PathsPickSiblingsByIndexAndReachInactiveObjects)
{
    enginetest::RuntimeFixture fixture;
    GameObject* root = GameObject::Create("Root");
    GameObject::Create("Item", root->transform());
    // Same parent and same name as the object above, so only an index tells them apart. Indices
    // count from 0, which makes this one Item[1].
    GameObject* second = GameObject::Create("Item", root->transform());
    second->SetActive(false);
    EXPECT_EQ(FindObjectByPath("Root/Item[1]"), second);
    EXPECT_EQ(PathOf(second), "/Root/Item[1]");
    // Moving the root also changes the paths of its children, which then carry the prefix.
    DontDestroyOnLoad(root);
    EXPECT_EQ(PathOf(second), "DontDestroyOnLoad:/Root/Item[1]");
    EXPECT_EQ(FindObjectByPath("DontDestroyOnLoad:/Root/Item[1]"), second);
    // With two items the last index is 1. An index past the end, or one that is not a number,
    // gives null and no exception.
    EXPECT_EQ(FindObjectByPath("Root/Item[2]"), nullptr);
    EXPECT_EQ(FindObjectByPath("Root/Item[x]"), nullptr);
}

namespace registrytest
{
// Needs no members: it only has to be a different type from Sample.
class SecondSample : public Behaviour
{
};
} // namespace registrytest

// Two classes under one name would leave the first pointing at a freed description; the second
// registration stops the program instead.
TEST(RegistryDeathTest, AClassNameRegisteredTwiceStopsTheProgram)
{
    // In this style GoogleTest runs the test binary anew for the death test instead of continuing
    // from a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // REGISTER_CLASS above has already taken the name "Sample", so a single call here is the
    // second registration.
    auto registerTwice = []
    { ClassRegistry::Instance().Register<registrytest::SecondSample, Behaviour>("Sample", nullptr); };
    // The statement runs in a child process, so this process and its registry carry on unchanged.
    EXPECT_DEATH(registerTwice(), "the class name 'Sample' is registered twice");
}
