#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace eng
{

// Holds the mesh an object's renderer draws. Meshes are shared: primitives hand the same mesh to
// every object of their shape, and a script that rebuilds geometry keeps its own.
class MeshFilter final : public Component
{
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mMesh = std::move(mesh); }
    // The mesh, created empty on first use when there is none (for scripts that build their own).
    const std::shared_ptr<Mesh>& mesh();

    static void Bind(Binder<MeshFilter>& b);

private:
    std::shared_ptr<Mesh> mMesh;
};

} // namespace eng
