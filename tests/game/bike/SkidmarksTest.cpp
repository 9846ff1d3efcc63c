#include "BikeTestSupport.h"

#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshFilter.h"

#include <cmath>

using game::Skidmarks;

namespace
{

// A scene holding only the skid-mark object, placed off the origin.
struct MarksRig
{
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

    eng::Runtime runtime;
    eng::MeshFilter* filter = nullptr;
    Skidmarks* marks = nullptr;
};

const eng::Vec3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

TEST(Skidmarks, StartsAtTheOriginWithAFullRingAndAnUntouchedMesh)
{
    MarksRig rig;
    EXPECT_EQ(rig.marks->transform()->position(), eng::Vec3(0.0f));
    EXPECT_EQ(rig.marks->skidmarks.size(), 1024u);
    ASSERT_TRUE(rig.filter->sharedMesh());
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 0u);
    EXPECT_FALSE(rig.marks->updated);
}

TEST(Skidmarks, OneSlideOfThreeSectionsDrawsTwoSegments)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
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
    EXPECT_EQ(first.tangent, m.skidmarks[1].tangent);
    EXPECT_TRUE(m.updated);
    rig.runtime.Step(0.02f);
    EXPECT_FALSE(m.updated);
    const eng::Mesh& mesh = rig.mesh();
    ASSERT_EQ(mesh.vertexCount(), 8u);
    ASSERT_EQ(mesh.triangles().size(), 12u);
    EXPECT_EQ(mesh.vertices()[0], first.posl);
    EXPECT_EQ(mesh.vertices()[3], m.skidmarks[1].posr);
    EXPECT_FLOAT_EQ(mesh.colors()[0].a, 0.5f);
    EXPECT_FLOAT_EQ(mesh.colors()[7].a, 1.0f);
    EXPECT_EQ(mesh.uv()[3], eng::Vec2(1.0f, 1.0f));
    const std::vector<uint32_t> second{4, 6, 5, 6, 7, 5};
    EXPECT_EQ(std::vector<uint32_t>(mesh.triangles().begin() + 6, mesh.triangles().end()), second);
}

TEST(Skidmarks, RefusalsAndDegenerateSections)
{
    MarksRig rig;
    Skidmarks& m = *rig.marks;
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
    for (game::markSection& s : m.skidmarks)
        s.lastIndex = -1;
    m.numMarks = 1500;
    m.skidmarks[0].lastIndex = 476; // 476 = 1500 - 1024: replaced
    m.skidmarks[1].lastIndex = 477;
    m.updated = true;
    rig.runtime.Step(0.02f);
    EXPECT_EQ(rig.mesh().vertexCount(), 4u);
}

TEST(Skidmarks, AWheelWithoutALevelObjectLogsAndLaysNothing)
{
    biketest::BikeRig rig; // no proving ground, so no skid-mark object
    const uint64_t before = eng::Log::LastNumber();
    auto* emitter = rig.rear().gameObject()->AddComponent<game::WheelSkidmarks>();
    rig.Steps(2);
    EXPECT_TRUE(eng::Log::Contains("No skidmarks object found. Skidmarks will not be drawn", before));
    EXPECT_EQ(emitter->skidmarks, nullptr);
    EXPECT_EQ(emitter->wheel_col.Get(), &rig.rear());
    EXPECT_EQ(emitter->skidCaller.Get(), rig.bikeObject);
}
