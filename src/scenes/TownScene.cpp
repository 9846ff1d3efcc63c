/*
 * Builds the town's scene objects from its plan, all under one root. The plan's pieces are walked
 * twice: once to be merged into one coloured mesh per batch, once to give the solid ones an
 * invisible collider. Water triggers, the traffic network, the signal heads and the traffic
 * spawner follow. Pole merging looks for signals under the root, so it has to come after the heads
 * are added.
 */
#include "scenes/TownScene.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/math/Matrix.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/traffic/TrafficNetwork.h"
#include "scenes/LampLook.h"
#include "scenes/StreetGrid.h"

#include <memory>

namespace game
{

using namespace eng;

namespace
{
// Shapes are built on the first call and kept for the program's life, so the returned reference
// stays valid. They are one unit across, which makes a piece's size its full extent: a box of size
// (10, 6, 8) comes out 10 by 6 by 8.
const MeshData& UnitShape(TownShape shape)
{
    static const MeshData box = Primitives::Box(Vec3(1.0f));
    static const MeshData cylinder = Primitives::Cylinder(0.5f, 1.0f, kTownCylinderSides);
    static const MeshData sphere = Primitives::Sphere(0.5f, 10, 6);
    static const MeshData prism = []
    {
        MeshBuilder builder;
        builder.Prism(Vec3(0.0f), Vec3(1.0f), Color{1.0f, 1.0f, 1.0f, 1.0f});
        return builder.data();
    }();
    switch (shape)
    {
    case TownShape::Prism:
        return prism;
    case TownShape::Cylinder:
        return cylinder;
    case TownShape::Sphere:
        return sphere;
    case TownShape::Box:
        break;
    }
    return box;
}

// Result b belongs to batchNames[b], and a batch without pieces stays empty. Each piece.batch must
// be a valid index into batchNames.
std::vector<MeshData> MergedBatches(const TownPlan& plan)
{
    std::vector<MeshData> batches(plan.batchNames.size());
    for (const TownPiece& piece : plan.pieces)
    {
        MeshData& mesh = batches[static_cast<size_t>(piece.batch)];
        size_t first = mesh.VertexCount();
        mesh.Append(UnitShape(piece.shape), Matrix::TRS(piece.centre, piece.rotation, piece.size));
        // The unit shapes carry no colours, so the first piece of a batch starts the array.
        mesh.colors.resize(mesh.VertexCount());
        // Only the vertices just appended are painted: with 24 already there and 24 added, entries
        // 24 to 47. This also replaces the white the prism was built with.
        std::fill(mesh.colors.begin() + static_cast<std::ptrdiff_t>(first), mesh.colors.end(), piece.colour);
    }
    return batches;
}

void AddBatchLooks(const TownPlan& plan, Transform* root)
{
    std::vector<MeshData> batches = MergedBatches(plan);
    Material material;
    material.useVertexColors = true;
    for (size_t b = 0; b < batches.size(); ++b)
    {
        if (batches[b].Empty()) continue;
        GameObject* look = GameObject::Create(plan.batchNames[b], root);
        auto mesh = std::make_shared<Mesh>(std::move(batches[b]), plan.batchNames[b]);
        mesh->RecalculateBounds();
        look->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        look->AddComponent<MeshRenderer>()->SetMaterial(material);
    }
}

// Colliders carry no look of their own: the batch draws them.
void AddColliders(const TownPlan& plan, Transform* root)
{
    GameObject* holder = GameObject::Create("Colliders", root);
    for (const TownPiece& piece : plan.pieces)
    {
        if (!piece.solid) continue;
        GameObject* solid = GameObject::Create(piece.tag.empty() ? "Solid" : piece.tag, holder->transform());
        solid->SetLayer(piece.layer);
        if (!piece.tag.empty()) solid->SetTag(piece.tag);
        solid->transform()->SetPositionAndRotation(piece.centre, piece.rotation);
        // The collider takes its size from this scale, with the same centre and rotation as the
        // drawn piece. It is a box even where the piece is a cylinder or prism.
        solid->transform()->SetLocalScale(piece.size);
        solid->AddComponent<BoxCollider>();
    }
}

void AddWater(const TownPlan& plan, Transform* root)
{
    for (const TownWater& water : plan.water)
    {
        GameObject* volume = GameObject::Create("Water", root);
        volume->SetTag("Water");
        volume->SetLayer(layers::Trigger);
        volume->transform()->SetPosition(water.centre);
        volume->transform()->SetLocalScale(water.size);
        volume->AddComponent<BoxCollider>()->SetIsTrigger(true);
    }
}
// The signal poles never change, so they join one batch; only the heads, whose colour follows
// their light, stay objects of their own.
void MergeSignalPoles(Transform* root)
{
    MeshData poles;
    const MeshData& box = UnitShape(TownShape::Box);
    for (SignalLook* signal : root->gameObject()->GetComponentsInChildren<SignalLook>(true))
    {
        auto* pole = signal->gameObject()->GetComponent<MeshRenderer>();
        if (pole == nullptr) continue;
        Transform* t = signal->transform();
        // World placement is baked into the vertices, so the merged object must sit at the origin;
        // it does, as neither the root nor the new child is moved here.
        poles.Append(box, Matrix::TRS(t->position(), t->rotation(), t->lossyScale()));
        // Only the renderer goes off; the object and its SignalLook live on.
        pole->SetEnabled(false);
    }
    if (poles.Empty()) return;
    poles.colors.assign(poles.VertexCount(), Color{0.2f, 0.2f, 0.2f, 1.0f});
    GameObject* look = GameObject::Create("Signal Poles", root);
    auto mesh = std::make_shared<Mesh>(std::move(poles), "Signal Poles");
    mesh->RecalculateBounds();
    look->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    Material material;
    material.useVertexColors = true;
    look->AddComponent<MeshRenderer>()->SetMaterial(material);
}
} // namespace

TownScene BuildTown(const TownPlan& plan)
{
    TownScene town;
    town.root = GameObject::Create("Town");
    AddBatchLooks(plan, town.root->transform());
    AddColliders(plan, town.root->transform());
    AddWater(plan, town.root->transform());
    town.network = town.root->AddComponent<TrafficNetwork>();
    // A refused graph is logged and the build goes on, so the caller still gets a town object.
    if (!town.network->SetGraph(plan.lanes))
        Log::Error("Town: the traffic network refused the town's lane graph");
    AddSignalHeadsAt(*town.network, plan.signalHeads);
    MergeSignalPoles(town.root->transform());
    town.trafficSpawner = BuildTrafficSpawner(town.network, false);
    return town;
}

} // namespace game
