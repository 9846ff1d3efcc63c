/*
 * Gives a game object its mesh, making an empty one on first request.
 */
#include "platform/render/MeshFilter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

namespace eng
{

const std::shared_ptr<Mesh>& MeshFilter::mesh()
{
    // The new mesh is named after its object, or "Mesh" without one, and later calls return the
    // same mesh.
    if (!mMesh) mMesh = std::make_shared<Mesh>(gameObject() != nullptr ? gameObject()->name() : "Mesh");
    return mMesh;
}

void MeshFilter::Bind(Binder<MeshFilter>& b)
{
    b.Property<std::string>("mesh",
                            [](const MeshFilter& f) { return f.sharedMesh() ? f.sharedMesh()->name() : ""; })
        .Property<int>("vertexCount", [](const MeshFilter& f)
                       { return f.sharedMesh() ? int(f.sharedMesh()->vertexCount()) : 0; });
}

REGISTER_CLASS(MeshFilter, void);

} // namespace eng
