/*
 * Checks the binding macros and the limits attached to bound fields. Dial binds private members, a
 * read-only field, operations and a static, and holds DialFace records with limits of their own.
 * The tests go through the registry by name, so a path such as "gauge.slots.1" passes from the
 * class into a record and on into a list. A value outside a limit must raise an error and leave
 * the field as it was, whether it is written directly or inside a larger value.
 */
#include "EngineTestSupport.h"
#include "platform/engine/Registry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace eng;

namespace registrylimitstest
{
struct DialFace
{
    float reading = 0.5f;
    std::vector<int> slots{0, 0, 0};
    static void Bind(Binder<DialFace>& b)
    {
        b.MB_FIELD(reading, FieldLimits::Between(0.0, 1.0)).MB_FIELD(slots, FieldLimits::FixedSize());
    }
};

// Bound entirely through the macros, private members and limits included.
class Dial : public Behaviour
{
public:
    int CountOf() const { return count; }
    void Tick() { ++count; }
    static int made;

    // A member of Dial, which gives the macros access to the private fields below.
    static void Bind(Binder<Dial>& b)
    {
        b.MB_FIELD(count, FieldLimits::AtLeast(0))
            .MB_FIELD(gauge)
            .MB_FIELD(rings, FieldLimits::FixedSize())
            .MB_READONLY(serial)
            .MB_OP(Tick)
            .MB_OP(CountOf)
            .MB_STATIC(made);
    }

private:
    int count = 2;
    DialFace gauge;
    // The size that FixedSize holds on to is the one found in the object, here two elements.
    std::vector<DialFace> rings{DialFace{}, DialFace{}};
    int serial = 17;
};
int Dial::made = 0;

REGISTER_RECORD(DialFace);
REGISTER_CLASS(Dial, Behaviour);
} // namespace registrylimitstest

namespace
{

using registrylimitstest::Dial;

struct DialFixture
{
    // Members are initialised in the order written: the runtime and its scene must exist before
    // the next line creates an object in them.
    enginetest::RuntimeFixture runtime;
    Dial* dial = GameObject::Create("Dial")->AddComponent<Dial>();
    ClassRegistry& registry = ClassRegistry::Instance();
};

TEST(RegistryMacros, MembersAreReachedByTheirOwnNames)
{
    DialFixture f;
    f.registry.Set(f.dial, "count", 5);
    EXPECT_EQ(f.registry.Call(f.dial, "CountOf", Json::array()), 5);
    f.registry.Call(f.dial, "Tick", Json::array());
    // Set to 5 above and raised once by Tick, which shows that calls and field access reach the
    // same object.
    EXPECT_EQ(f.registry.Get(f.dial, "count"), 6);
    EXPECT_EQ(f.registry.Get(f.dial, "serial"), 17);
    EXPECT_THROW(f.registry.Set(f.dial, "serial", 3), RegistryError);
    EXPECT_EQ(f.registry.Get(f.dial, "serial"), 17);
    // A static is read when asked, not when bound.
    Dial::made = 4;
    EXPECT_EQ(f.registry.GetStatic("Dial", "made"), 4);
}

// Every refusal leaves the field as it was; values inside the limits are taken.
TEST(RegistryMacros, LimitsDeclaredOnTheBindingAreCheckedEverywhereAFieldIsSetByName)
{
    DialFixture f;
    Json ringsWithAHighReading = f.registry.Get(f.dial, "rings");
    // Only the second ring is out of range; the rest is the current value, so the refusal must
    // come from a limit nested inside a list element.
    ringsWithAHighReading[1]["reading"] = 1.5;
    struct Case
    {
        const char* path;
        Json value;
        const char* error; // empty: accepted
    };
    // The bounds themselves are accepted (count 0, reading 1.0). Infinity fails as a float before
    // any limit is compared. Writing "gauge.slots.1" changes one element and not the length, so
    // the fixed size allows it.
    const Case cases[] = {
        {"count", -1, "count -1 is below the smallest accepted value 0"},
        {"count", 0, ""},
        {"gauge.reading", 1.25, "reading 1.25 is above the largest accepted value 1"},
        {"gauge.reading", std::numeric_limits<double>::infinity(), "expected a number in the float range"},
        {"gauge.reading", 1.0, ""},
        {"gauge", {{"reading", -0.5}}, "reading -0.5 is below the smallest accepted value 0"},
        {"gauge.slots", Json::array({1, 2}), "slots holds a fixed 3 elements, got 2"},
        {"gauge.slots", Json::array({4, 5, 6}), ""},
        {"gauge.slots.1", 9, ""},
        {"rings", Json::array(), "rings holds a fixed 2 elements, got 0"},
        {"rings", ringsWithAHighReading, "reading 1.5 is above"},
        {"rings.0.slots", Json::array({1, 2, 3, 4}), "slots holds a fixed 3 elements, got 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " = " + c.value.dump());
        // Read again for each case, because the cases share one Dial and accepted values stay:
        // count is 0 from the second case on.
        const Json before = f.registry.Get(f.dial, c.path);
        if (*c.error == '\0')
        {
            f.registry.Set(f.dial, c.path, c.value);
            EXPECT_EQ(f.registry.Get(f.dial, c.path), c.value);
            continue;
        }
        try
        {
            f.registry.Set(f.dial, c.path, c.value);
            // Records the failure without leaving the loop, so the comparison below still runs.
            ADD_FAILURE() << "accepted";
        }
        catch (const RegistryError& error)
        {
            // The table may give just part of a message, as it does for the high reading inside
            // rings.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        EXPECT_EQ(f.registry.Get(f.dial, c.path), before);
    }
}

// A limit that cannot apply to its field is a mistake in the bindings, refused when they are
// registered.
TEST(RegistryMacros, ALimitThatCannotApplyIsRefusedAtRegistration)
{
    struct Mislabelled
    {
        bool flag = false;
        std::string label;
        int count = 0;
    };
    // A description local to this test, so the refused bindings are not added to a registered
    // class.
    ClassInfo info;
    Binder<Mislabelled> b(info);
    EXPECT_THROW(b.MB_FIELD(flag, FieldLimits::AtLeast(0)), std::logic_error);
    EXPECT_THROW(b.MB_FIELD(label, FieldLimits::Between(0, 1)), std::logic_error);
    EXPECT_THROW(b.MB_FIELD(count, FieldLimits::FixedSize()), std::logic_error);
    // The check comes before the field is added, so a refused binding leaves no entry behind.
    EXPECT_TRUE(info.fields.empty());
}

} // namespace
