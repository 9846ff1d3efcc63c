#pragma once

#include "platform/physics/Collider.h"

#include <memory>

namespace eng
{

// A triangle mesh for static ground, walls and ramps (not for dynamic bodies).
class MeshCollider : public Collider
{
public:
    const std::shared_ptr<const TriangleMesh>& sharedMesh() const { return mMesh; }
    void SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh);

    static void Bind(Binder<MeshCollider>& b);

protected:
    bool Describe(ColliderDesc& desc, const Vec3& scale) const override;

private:
    std::shared_ptr<const TriangleMesh> mMesh;
};

} // namespace eng
