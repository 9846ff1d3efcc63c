#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/render/Mesh.h"

#include <array>
#include <memory>
#include <string>

namespace eng
{

class GameObject;
class Transform;

enum class PrimitiveType
{
    Cube,     // 1 m box
    Cylinder, // radius 0.5 m, 2 m tall along Y
    Sphere,   // radius 0.5 m
    Capsule,  // radius 0.5 m, 2 m tall along Y
    Plane,    // 10 x 10 m in XZ, facing +Y
    Ramp,     // 2 m wide, 1 m high, 4 m long, base on y = 0, rising towards +Z
};

template <>
struct EnumNames<PrimitiveType>
{
    static constexpr std::array<const char*, 6> names = {"Cube",    "Cylinder", "Sphere",
                                                         "Capsule", "Plane",    "Ramp"};
};

// The shared mesh of a primitive shape (one per shape for the whole program; do not rebuild it).
const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type);

// A new object with a MeshFilter holding the shape's shared mesh and a white MeshRenderer, in
// the scene being built (else the active one). No collider: add one from the physics layer.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "", Transform* parent = nullptr);

} // namespace eng
