/*
 * Drives the skid-mark ring of 1024 sections by hand and checks the mesh built from it in the next
 * frame. AddSkidMark stores a section, returns its number and sets updated; the following runtime
 * step turns linked pairs of sections into quads and clears the flag. A slide is a chain: the
 * number returned for one section is passed as lastIndex for the next, and -1 opens a new chain.
 * The later tests bring bad links and counters in through the registry, the automation driver and
 * plain assignment, since these routes are refused in different places.
 */
#include "BikeTestSupport.h"

#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/render/MeshFilter.h"

#include <cmath>
#include <limits>
#include <string>

using game::Skidmarks;

namespace
{

// A scene holding only the skid-mark object, placed off the origin.
struct MarksRig
{
    // The build callback fills filter and marks, so they are usable only after the load. The tests
    // also count on the component having started by the end of this constructor.
    MarksRig()
    {
        runtime.scenes().AddToBuild("Marks",
                                    [this](eng::SceneBuild& build)
                                    {
                                        build.Slice(
                                            [this]
                                            {
                                                eng::GameObject* o = eng::GameObject::Create("Skidmarks");
                                                o->transform()->SetPosition(eng::Vec3(5.0f, 0.0f, 0.0f));
                                                filter = o->AddComponent<eng::MeshFilter>();
                                                marks = o->AddComponent<Skidmarks>();
                                            });
                                    });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        runtime.Step(0.02f);
    }
    const eng::Mesh& mesh() const { return *filter->sharedMesh(); }

    // Owns the scene that filter and marks point into, so neither pointer may be used after the
    // rig is gone.
    eng::Runtime runtime;
    eng::MeshFilter* filter = nullptr;
    Skidmarks* marks = nullptr;
};

const eng::Vec3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

TEST(Skidmarks, StartsAtTheOriginWithAFullRingAndAnUntouchedMesh)
{
    MarksRig rig;
    // The mesh takes section positions unchanged, so an object left at x = 5 would draw its marks
    // 5 units away from the wheel's path.
    EXPECT_EQ(rig.marks->transform()->position(), eng::Vec3(0.0f));
    EXPECT_EQ(rig.marks->skidmarks.size(), 1024u);
    ASSERT_TRUE(rig.filter->sharedMesh());
    // A frame without a new section must not build anything: updated is false, so the mesh stays
    // empty.
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 0u);
    EXPECT_FALSE(rig.marks->updated);
}

TEST(Skidmarks, OneSlideOfThreeSectionsDrawsTwoSegments)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    // The chain is -1 -> 0 -> 1: each call hands its result to the next one as the section to link
    // to.
    const int a = m.AddSkidMark(eng::Vec3(0, 0, 0), kUp, 0.5f, -1);
    const int b = m.AddSkidMark(eng::Vec3(0, 0, 1), kUp, 0.7f, a);
    const int c = m.AddSkidMark(eng::Vec3(0, 0, 2), kUp, 3.0f, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    const game::markSection& first = m.skidmarks[0];
    const game::markSection& last = m.skidmarks[2];
    EXPECT_FLOAT_EQ(last.intensity, 1.0f) << "intensity above 1 is stored as 1";
    EXPECT_FLOAT_EQ(first.pos.y, 0.02f) << "lifted along the normal";
    // Across the mark (cross of +Z and up), half the width each side; the opening section got
    // its edges when the second was added.
    EXPECT_NEAR(std::fabs(first.posl.x - first.posr.x), 0.275f, 1e-6f);
    EXPECT_NEAR(std::fabs(last.posl.x - last.posr.x), 0.275f, 1e-6f);
    // The opening section has no predecessor to take a direction from, so it shares the tangent
    // worked out for the second.
    EXPECT_EQ(first.tangent, m.skidmarks[1].tangent);
    EXPECT_TRUE(m.updated);
    rig.runtime.Step(0.02f);
    EXPECT_FALSE(m.updated);
    const eng::Mesh& mesh = rig.mesh();
    // A segment takes four vertices and six indices. Three linked sections make two segments,
    // hence 2 x 4 = 8 and 2 x 6 = 12.
    ASSERT_EQ(mesh.vertexCount(), 8u);
    ASSERT_EQ(mesh.triangles().size(), 12u);
    // A segment's vertices run from the left edge of the earlier section (0) to the right edge of
    // the later one (3). Alpha carries the intensity: vertex 0 has the first section's 0.5, vertex
    // 7 the last section's clamped 1.
    EXPECT_EQ(mesh.vertices()[0], first.posl);
    EXPECT_EQ(mesh.vertices()[3], m.skidmarks[1].posr);
    EXPECT_FLOAT_EQ(mesh.colors()[0].a, 0.5f);
    EXPECT_FLOAT_EQ(mesh.colors()[7].a, 1.0f);
    EXPECT_EQ(mesh.uv()[3], eng::Vec2(1.0f, 1.0f));
    // The second segment starts at vertex 4, so these are the offsets 0, 2, 1, 2, 3, 1 with 4
    // added.
    const std::vector<uint32_t> second{4, 6, 5, 6, 7, 5};
    EXPECT_EQ(std::vector<uint32_t>(mesh.triangles().begin() + 6, mesh.triangles().end()), second);
}

TEST(Skidmarks, RefusalsAndDegenerateSections)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    // A refused section uses up no number, so the one added next still lands in slot 0.
    EXPECT_EQ(m.AddSkidMark(eng::Vec3(0.0f), kUp, -0.1f, -1), -1);
    EXPECT_EQ(m.numMarks, 0);
    const int a = m.AddSkidMark(eng::Vec3(1, 0, 1), kUp, 0.205f, -1);
    m.AddSkidMark(eng::Vec3(1, 0, 1), kUp, 0.205f, a); // no movement: no direction across
    EXPECT_EQ(m.skidmarks[1].posl, m.skidmarks[1].pos) << "a too-short vector normalises to zero, not NaN";
    EXPECT_FLOAT_EQ(m.skidmarks[0].intensity, 0.205f);
}

TEST(Skidmarks, SegmentsWhosePredecessorLeftTheRingVanish)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    // Clears the links first, so that the two set below are the sole candidates for a segment.
    for (game::markSection& s : m.skidmarks)
        s.lastIndex = -1;
    // numMarks counts sections laid, not slots, so it runs past the ring size. A link is followed
    // only if it is greater than 1500 - 1024 = 476: 477 gives a quad, 476 does not, and four
    // vertices remain.
    m.numMarks = 1500;
    m.skidmarks[0].lastIndex = 476; // 476 = 1500 - 1024: replaced
    m.skidmarks[1].lastIndex = 477;
    // The ring was edited without AddSkidMark, so the rebuild has to be asked for by hand.
    m.updated = true;
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 4u);
}

TEST(Skidmarks, AWheelWithoutALevelObjectLogsAndLaysNothing)
{
    biketest::BikeRig rig; // no proving ground, so no skid-mark object
    // Taking the last log number first keeps older lines from satisfying the check below.
    const uint64_t before = eng::Log::LastNumber();
    auto* emitter = rig.rear().gameObject()->AddComponent<game::WheelSkidmarks>();
    rig.Steps(2);
    EXPECT_TRUE(eng::Log::Contains("No skidmarks object found. Skidmarks will not be drawn", before));
    EXPECT_EQ(emitter->skidmarks, nullptr);
    // The wheel and the bike are still resolved when the level object is not found.
    EXPECT_EQ(emitter->wheel_col.Get(), &rig.rear());
    EXPECT_EQ(emitter->skidCaller.Get(), rig.bikeObject);
}

TEST(Skidmarks, NegativeSequenceNumbersAreRefusedByNameAndTheFieldKept)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    // Values other than zero and -1, so that a refusal which reset the field would show up as a
    // change.
    m.numMarks = 10;
    m.skidmarks[3].lastIndex = 2;
    auto* wheel = rig.marks->gameObject()->AddComponent<game::WheelSkidmarks>();
    struct Case
    {
        eng::Component* component;
        const char* path;
        nlohmann::json value;
        const char* error; // empty: accepted
    };
    // Starts from the ring as the registry reports it, so the length is right and section 7 is the
    // one reason for refusal.
    nlohmann::json ringWithABadSection = eng::ClassRegistry::Instance().Get(&m, "skidmarks");
    ringWithABadSection[7]["lastIndex"] = -2;
    // The lowest accepted value is 0 for numMarks but -1 for the two links, where -1 stands for no
    // previous section. The same bad link is tried as a single field, as a section object and
    // inside the whole ring, because each path must reach the check.
    const Case cases[] = {
        {&m, "numMarks", -1, "Skidmarks.numMarks: numMarks -1 is below the smallest accepted value 0"},
        {&m, "numMarks", -2147483648LL, "is below the smallest accepted value 0"},
        {&m, "skidmarks.3.lastIndex", -5, "lastIndex -5 is below the smallest accepted value -1"},
        {&m, "skidmarks.3", {{"lastIndex", -2}}, "lastIndex -2 is below"},
        {&m, "skidmarks", ringWithABadSection, "lastIndex -2 is below"},
        {&m, "skidmarks", nlohmann::json::array(), "skidmarks holds a fixed 1024 elements, got 0"},
        {wheel, "lastSkidmark", -5, "WheelSkidmarks.lastSkidmark: lastSkidmark -5 is below"},
        {wheel, "lastSkidmark", -1, ""},
        {&m, "skidmarks.4.lastIndex", -1, ""},
        {&m, "numMarks", 2147483647, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " = " + c.value.dump());
        const nlohmann::json before = eng::ClassRegistry::Instance().Get(c.component, c.path);
        if (*c.error == '\0')
        {
            eng::ClassRegistry::Instance().Set(c.component, c.path, c.value);
            EXPECT_EQ(eng::ClassRegistry::Instance().Get(c.component, c.path), c.value);
            // Puts the old value back, so an accepted case does not change the start of the next
            // one.
            eng::ClassRegistry::Instance().Set(c.component, c.path, before);
            continue;
        }
        try
        {
            eng::ClassRegistry::Instance().Set(c.component, c.path, c.value);
            ADD_FAILURE() << "accepted";
        }
        catch (const eng::RegistryError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        EXPECT_EQ(eng::ClassRegistry::Instance().Get(c.component, c.path), before) << "the field is kept";
    }
}

TEST(Skidmarks, TheDriverIsRefusedAndAnIndexBelowMinusOneAddsNothing)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    eng::AutomationDriver driver(rig.runtime, 0.02f);
    const uint64_t before = eng::Log::LastNumber();
    nlohmann::json answer = driver.Handle({{"cmd", "set"}, {"name", "Skidmarks.numMarks"}, {"value", -1}});
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find("below the smallest accepted value 0"), std::string::npos)
        << answer.dump();
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int literal. These are arguments, not fields, so AddSkidMark itself turns them down and
    // the call still answers with a result of -1.
    for (int lastIndex : {-5, -2, -2147483647 - 1})
    {
        SCOPED_TRACE(lastIndex);
        answer = driver.Handle({{"cmd", "call"},
                                {"name", "Skidmarks.AddSkidMark"},
                                {"args", {{0, 0, 1}, {0, 1, 0}, 0.5, lastIndex}}});
        EXPECT_EQ(answer["result"], -1) << answer.dump();
    }
    EXPECT_EQ(m.numMarks, 0);
    EXPECT_TRUE(
        eng::Log::Contains("Skidmarks.AddSkidMark: lastIndex -5 is not a section; nothing added", before));
    answer = driver.Handle(
        {{"cmd", "call"}, {"name", "Skidmarks.AddSkidMark"}, {"args", {{0, 0, 1}, {0, 1, 0}, 0.5, -1}}});
    EXPECT_EQ(answer["result"], 0) << "-1 still opens a mark";
}

TEST(Skidmarks, ACounterThatCannotGoOnAddsNothingAndTheRebuildSkipsBadLinks)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
    // Set in code, past the registry: the ring itself must not be indexed with them.
    for (game::markSection& s : m.skidmarks)
        s.lastIndex = -1;
    m.numMarks = 10;
    m.skidmarks[2].lastIndex = -5;
    // Section 3 still draws although section 2 has a bad link of its own: a segment needs its
    // direct predecessor, not a sound chain behind it.
    m.skidmarks[3].lastIndex = 2;
    m.updated = true;
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 4u) << "only section 3 links to a real section";

    const uint64_t before = eng::Log::LastNumber();
    // A negative counter has to be harmless on both paths, adding a section and rebuilding the
    // mesh.
    m.numMarks = -1;
    EXPECT_EQ(m.AddSkidMark(eng::Vec3(0.0f), kUp, 0.5f, -1), -1);
    m.updated = true;
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 0u);
    EXPECT_TRUE(eng::Log::Contains("numMarks -1 cannot count further", before));

    // The counter stops at the largest int: the last number is handed out once, then nothing.
    m.numMarks = std::numeric_limits<int>::max() - 1;
    // Number 2147483646 is handed out and the counter moves to 2147483647. One more increment
    // would overflow a signed int, which is undefined behaviour.
    EXPECT_EQ(m.AddSkidMark(eng::Vec3(0.0f), kUp, 0.5f, -1), std::numeric_limits<int>::max() - 1);
    const uint64_t atMax = eng::Log::LastNumber();
    // Tries a continued mark and then a new one; both are refused and the counter stays put.
    EXPECT_EQ(m.AddSkidMark(eng::Vec3(0, 0, 1), kUp, 0.5f, m.numMarks - 1), -1);
    EXPECT_EQ(m.AddSkidMark(eng::Vec3(0, 0, 2), kUp, 0.5f, -1), -1);
    EXPECT_EQ(m.numMarks, std::numeric_limits<int>::max());
    // Two refusals share one line, yet the earlier message about -1 does not silence this one.
    EXPECT_EQ(eng::Log::LinesAfter(atMax).size(), 1u) << "logged once";
    EXPECT_TRUE(eng::Log::Contains("numMarks 2147483647 cannot count further", atMax));
}
