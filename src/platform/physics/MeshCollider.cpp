/*
 * Holds a shared, read-only triangle mesh and hands it with its scale to the base collider, which
 * is asked to rebuild whenever the mesh is replaced.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/engine/Registry.h"

namespace eng
{

void MeshCollider::SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh)
{
    mMesh = std::move(mesh);
    Rebuild();
}

bool MeshCollider::Describe(ColliderDesc& desc, const Vec3& scale) const
{
    if (!mMesh) return false; // nothing to collide with until a mesh is set
    desc.shape = ColliderShape::Mesh;
    desc.mesh = mMesh;
    desc.meshScale = scale;
    return true;
}

void MeshCollider::Bind(Binder<MeshCollider>& b)
{
    // Three indices make a triangle, so 36 indices report 12.
    b.Property<int>("triangleCount", [](const MeshCollider& c)
                    { return c.mMesh ? static_cast<int>(c.mMesh->indices.size() / 3) : 0; });
}

REGISTER_CLASS(MeshCollider, Collider);

} // namespace eng
