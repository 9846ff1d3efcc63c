#pragma once

#include "platform/math/Types.h"
#include "platform/render/MeshData.h"

#include <memory>
#include <string>

namespace eng
{

class GameObject;
class Mesh;
class Transform;

// Gathers vertex-coloured shapes into one mesh, so a model of many parts draws as one batch.
// Positions are in the mesh's own space; every shape takes its colour per vertex (draw it with
// a material that uses vertex colours). The unit shapes behind it are made once per program.
class MeshBuilder
{
public:
    // A box of full extents `size` about `centre`, turned by `rotation`.
    void Box(const Vec3& centre, const Vec3& size, const Color& colour,
             const Quat& rotation = QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f));
    // A round bar of `radius` from `from` to `to`, capped at both ends; nothing when they meet.
    void Tube(const Vec3& from, const Vec3& to, float radius, const Color& colour, int segments = 8);
    // A ring round the X axis at `centre`: `radius` to the middle of its round section of
    // `thickness` radius, `width` across (a tyre: width twice the thickness).
    void Ring(const Vec3& centre, float radius, float thickness, float width, const Color& colour,
              int segments = 20);
    // A sphere of `radii` along each axis (an ellipsoid), turned by `rotation`.
    void Ball(const Vec3& centre, const Vec3& radii, const Color& colour,
              const Quat& rotation = QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f));
    // A prism of triangular section across X: base `size.z` long on the bottom, apex above the
    // base's middle at `size.y` (a pitched roof, a wedge of bodywork).
    void Prism(const Vec3& centre, const Vec3& size, const Color& colour,
               const Quat& rotation = QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f));
    // Another builder's shapes, moved by `transform`.
    void Add(const MeshBuilder& other, const Mat4& transform);

    const MeshData& data() const { return mData; }
    bool Empty() const { return mData.Empty(); }
    // Hands the shapes over as a mesh with its bounds set, leaving the builder empty.
    std::shared_ptr<Mesh> ToMesh(std::string name);

private:
    void Put(const MeshData& shape, const Mat4& transform, const Color& colour);

    MeshData mData;
};

// A new object under `parent` drawing `shapes` (taken from the builder) with a vertex-colour material.
GameObject* CreateMeshObject(const std::string& name, Transform* parent, MeshBuilder& shapes);

} // namespace eng
