/*
 * Checks how script-side mesh data travels to the render device: when it uploads, when an upload
 * is updated in place, when it grows and when it is refused. The tests rebuild a strip of quads,
 * run a frame, and then ask the device about the mesh behind the handle. Changes to a mesh reach
 * the device during a frame, so the device's counters are read after one. The remaining tests
 * cover the normals and bounds computed on the script side and the sharing of primitive meshes
 * between objects.
 */
#include "SceneTestSupport.h"

#include "platform/engine/Log.h"

namespace scenetest
{

namespace
{
// A strip of `quads` quads along +X whose height is `height`.
void BuildStrip(Mesh& mesh, int quads, float height)
{
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    std::vector<int> triangles;
    for (int i = 0; i <= quads; ++i)
    {
        vertices.push_back(Vec3(float(i), 0.0f, 0.0f));
        vertices.push_back(Vec3(float(i), height, 0.0f));
        colors.push_back(Color{1.0f, 1.0f, 1.0f, 0.5f});
        colors.push_back(Color{1.0f, 1.0f, 1.0f, 0.5f});
    }
    for (int i = 0; i < quads; ++i)
    {
        // The bottom vertex of column i has index 2i and the top one 2i + 1. Quad 1 gives a = 2
        // and the triangles 2, 3, 4 and 4, 3, 5, both wound the same way.
        const int a = 2 * i;
        for (int index : {a, a + 1, a + 2, a + 2, a + 1, a + 3})
            triangles.push_back(index);
    }
    mesh.SetVertices(vertices);
    mesh.SetColors(colors);
    mesh.SetTriangles(triangles);
}

// A scene with a camera and one transparent, vertex-coloured object whose mesh starts without
// geometry, so each test supplies its own.
struct StripScene : SceneFixture
{
    StripScene()
    {
        MakeCamera();
        GameObject* object = GameObject::Create("Strip");
        filter = object->AddComponent<MeshFilter>();
        renderer = object->AddComponent<MeshRenderer>();
        renderer->material().useVertexColors = true;
        renderer->material().transparent = true;
    }
    // Looks the handle up again on each call, because the upload behind a mesh can be replaced, as
    // when it turns from static to dynamic. The mesh must have been through a frame before the
    // result is used.
    const MeshInfo* Info()
    {
        const MeshHandle handle = filter->sharedMesh()->handleOn(render().lease());
        return render().device().GetMeshInfo(handle);
    }
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
};
} // namespace

TEST(Mesh, RebuildEveryFrameUpdatesInPlaceWhileItFits)
{
    StripScene s;
    Mesh& mesh = *s.filter->mesh();
    mesh.MarkDynamic();
    BuildStrip(mesh, 10, 1.0f);
    s.Frame();
    ASSERT_NE(s.Info(), nullptr);
    EXPECT_EQ(s.Info()->usage, MeshUsage::Dynamic);
    const Vec3* storage = mesh.vertices().data();
    for (int frame = 0; frame < 20; ++frame)
    {
        // Gives 4 to 10 quads, never more than the 10 of the first upload, so the existing buffers
        // always suffice.
        BuildStrip(mesh, 4 + frame % 7, 1.0f + float(frame)); // shorter and longer, within capacity
        BuildStrip(mesh, 10, 1.0f + float(frame));            // two rebuilds in a frame: one upload
        s.Frame();
    }
    EXPECT_EQ(s.Info()->reallocations, 0u);
    // Twenty frames with two rebuilds each make 20 updates, not 40; the first upload is not
    // counted as one.
    EXPECT_EQ(s.Info()->updates, 20u);
    EXPECT_EQ(mesh.vertices().data(), storage); // the script-side arrays were reused too
    // Vertex 1 is the top of the first column, and the last frame (19) built the strip with height
    // 1 + 19 = 20.
    EXPECT_EQ(s.nullDevice()->GetMeshData(s.render().lastFrame().items[0].mesh)->positions[1].y, 20.0f);

    s.Frame(); // unchanged: no upload
    EXPECT_EQ(s.Info()->updates, 20u);

    BuildStrip(mesh, 200, 1.0f); // beyond the buffers: they grow once
    s.Frame();
    EXPECT_EQ(s.Info()->reallocations, 1u);
    // 201 columns of two vertices each.
    EXPECT_EQ(s.Info()->vertexCount, 402u);
}

TEST(Mesh, AMeshChangedAfterItsFirstUploadBecomesDynamic)
{
    StripScene s;
    Mesh& mesh = *s.filter->mesh();
    BuildStrip(mesh, 8, 1.0f);
    s.Frame();
    EXPECT_EQ(s.Info()->usage, MeshUsage::Static);
    // Same vertex and index counts as before, so it is the second upload itself, not a change of
    // size, that makes the mesh dynamic.
    BuildStrip(mesh, 8, 2.0f);
    s.Frame();
    EXPECT_TRUE(mesh.isDynamic());
    EXPECT_EQ(s.Info()->usage, MeshUsage::Dynamic);
    const size_t meshes = s.render().device().MeshCount();
    for (int i = 0; i < 5; ++i)
    {
        BuildStrip(mesh, 8, float(i));
        s.Frame();
    }
    EXPECT_EQ(s.Info()->reallocations, 0u);
    EXPECT_EQ(s.render().device().MeshCount(), meshes); // the static upload was freed, not leaked
}

TEST(Mesh, BadGeometryIsRefusedAndTheLastGoodOneKept)
{
    StripScene s;
    Mesh& mesh = *s.filter->mesh();
    BuildStrip(mesh, 2, 1.0f);
    s.Frame();
    const MeshHandle handle = s.render().lastFrame().items.at(0).mesh;

    const uint64_t before = Log::LastNumber();
    // The signed overload checks its input at once: no frame is needed for the message, and the 12
    // indices of the two quads stay in the mesh.
    mesh.SetTriangles(std::vector<int>{0, 1, -2});
    EXPECT_TRUE(Log::Contains("negative index", before));
    EXPECT_EQ(mesh.triangles().size(), 12u);

    // Index 99 is stored although the strip has only 6 vertices; it is refused when a frame tries
    // to upload it. The device goes on drawing the earlier upload, which still has its 12 indices.
    mesh.SetTriangles(std::vector<uint32_t>{0, 1, 99}); // out of range
    s.Frame();
    s.Frame();
    EXPECT_TRUE(Log::Contains("out of range", before));
    EXPECT_EQ(s.nullDevice()->GetMeshData(handle)->indices.size(), 12u);
    ASSERT_EQ(s.render().lastFrame().items.size(), 1u);

    // A fresh mesh whose first data is bad draws nothing, logs once, and recovers when fixed.
    GameObject* other = GameObject::Create("Other");
    Mesh& broken = *other->AddComponent<MeshFilter>()->mesh();
    other->AddComponent<MeshRenderer>();
    broken.SetVertices({Vec3(0.0f)});
    broken.SetTriangles(std::vector<uint32_t>{0, 0, 5});
    // A fresh mark keeps the strip's earlier messages out of the count below.
    const uint64_t mark = Log::LastNumber();
    s.Frame();
    s.Frame();
    // The one item is the strip, still drawn from its last good upload; the broken mesh has none
    // to fall back on.
    EXPECT_EQ(s.render().lastFrame().items.size(), 1u);
    size_t refusals = 0;
    for (const LogLine& line : Log::LinesAfter(mark))
        if (line.text.find("CreateMesh refused") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 1u);
    // The triangle has no area, but its indices are in range, which is enough for the upload to be
    // accepted.
    broken.SetTriangles(std::vector<uint32_t>{0, 0, 0});
    s.Frame();
    EXPECT_EQ(s.render().lastFrame().items.size(), 2u);
}

TEST(Mesh, ClearNormalsAndBounds)
{
    Mesh mesh("Quad");
    mesh.SetVertices({Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(4, 0, 0), Vec3(4, 2, 0)});
    // For the first triangle the edges from vertex 0 are (0, 2, 0) and (4, 0, 0); their cross
    // product is (0, 0, -8), which gives the normal -Z.
    mesh.SetTriangles(std::vector<int>{0, 1, 2, 2, 1, 3});
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    ASSERT_EQ(mesh.normals().size(), 4u);
    // Clockwise seen from -Z, so the face looks towards -Z.
    EXPECT_NEAR(mesh.normals()[0].z, -1.0f, 1e-5f);
    EXPECT_EQ(mesh.bounds().center, Vec3(2, 1, 0));
    EXPECT_EQ(mesh.bounds().size, Vec3(4, 2, 0));
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0u);
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_TRUE(mesh.isDirty());
    EXPECT_EQ(mesh.bounds().size, Vec3(0.0f));
}

TEST(Mesh, PrimitivesShareOneMeshPerShapeAndReuploadOnANewDevice)
{
    const PrimitiveType types[] = {PrimitiveType::Cube,    PrimitiveType::Cylinder, PrimitiveType::Sphere,
                                   PrimitiveType::Capsule, PrimitiveType::Plane,    PrimitiveType::Ramp};
    for (PrimitiveType type : types)
    {
        // A new fixture per shape starts with an empty device, so the mesh count of 1 below
        // belongs to this shape's two objects alone.
        SceneFixture f;
        f.MakeCamera();
        GameObject* a = CreatePrimitive(type, "A");
        GameObject* b = CreatePrimitive(type);
        EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh(), b->GetComponent<MeshFilter>()->sharedMesh());
        EXPECT_GT(a->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 0u);
        f.Frame();
        // Each runtime has its own device; the shared mesh uploads to each one.
        ASSERT_EQ(f.render().lastFrame().items.size(), 2u);
        EXPECT_EQ(f.render().device().MeshCount(), 1u);
    }
}

} // namespace scenetest
