/*
 * Builds each primitive shape's mesh once, on first request, and shares it among all objects made
 * from that shape. CreatePrimitive takes both the default name and the mesh by enum index, and a
 * value out of range falls back to index 0, the cube.
 */
#include "platform/render/PrimitiveObject.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace eng
{

namespace
{
MeshData BuildShape(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::Cube:
        return Primitives::Box();
    case PrimitiveType::Cylinder:
        return Primitives::Cylinder();
    case PrimitiveType::Sphere:
        return Primitives::Sphere();
    case PrimitiveType::Capsule:
        return Primitives::Capsule();
    case PrimitiveType::Plane:
        return Primitives::Plane();
    case PrimitiveType::Ramp:
        return Primitives::Ramp();
    }
    return Primitives::Box();
}
} // namespace

const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type)
{
    // Slots start null and are filled one by one. Being static, they keep the returned reference
    // valid after the call. The size follows the name table, so a new shape needs a name there or
    // it turns into a cube.
    static std::array<std::shared_ptr<Mesh>, EnumNames<PrimitiveType>::names.size()> meshes;
    size_t index = size_t(type);
    if (index >= meshes.size()) index = 0;
    if (!meshes[index])
        meshes[index] =
            std::make_shared<Mesh>(BuildShape(PrimitiveType(index)), EnumNames<PrimitiveType>::names[index]);
    return meshes[index];
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent)
{
    const size_t index = size_t(type) < EnumNames<PrimitiveType>::names.size() ? size_t(type) : 0;
    if (name.empty()) name = EnumNames<PrimitiveType>::names[index];
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(PrimitiveType(index)));
    object->AddComponent<MeshRenderer>();
    return object;
}

} // namespace eng
