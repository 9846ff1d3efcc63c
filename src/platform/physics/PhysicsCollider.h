#pragma once

#include "platform/physics/PhysicsKey.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace eng
{

class PhysicsWorld;

enum class ColliderShape
{
    Box,
    Sphere,
    Capsule,
    Mesh, // static or kinematic only
};

// Triangle soup for a mesh collider; three indices per triangle.
struct TriangleMesh
{
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

struct ColliderDesc
{
    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1.0f};                          // box: full extents along local x, y, z (m)
    float radius = 0.5f;                      // sphere and capsule radius (m)
    float height = 2.0f;                      // capsule: end to end including both caps (m)
    int axis = 1;                             // capsule: 0 = local x, 1 = local y, 2 = local z
    std::shared_ptr<const TriangleMesh> mesh; // mesh collider data, shared and read-only
    Vec3 meshScale{1.0f};                     // mesh: per-axis scale of the vertices
    bool isTrigger = false;                   // reports overlaps, never pushes
    int layer = 0;                            // 0..31
};

// One collision shape. It belongs to a body (then its pose is in the body's space and the body
// moves it) or is static (then its pose is in world space). Owned by PhysicsWorld.
class PhysicsCollider
{
public:
    ~PhysicsCollider();
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;

    uint32_t Id() const { return mId; }
    ColliderShape Shape() const { return mDesc.shape; }
    const ColliderDesc& Desc() const { return mDesc; }
    bool IsTrigger() const { return mDesc.isTrigger; }
    int Layer() const { return mDesc.layer; }
    void SetLayer(int layer);
    PhysicsBody* Body() const { return mBody; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);

    // Pose relative to the owning body, or the world pose when static.
    const Pose& LocalPose() const { return mLocalPose; }
    void SetLocalPose(const Pose& pose);
    Pose WorldPose() const;

    // True when the world point lies inside the solid volume (never for a mesh).
    bool ContainsPoint(const Vec3& worldPoint) const;

    void* userData = nullptr; // owner's back-reference, untouched by physics

    // Internal to the physics classes (see PhysicsKey): the Bullet shape a body's compound holds.
    btCollisionShape* BulletShape(PhysicsKey) const { return mShape.get(); }

private:
    // The world owns and wires its colliders.
    friend class PhysicsWorld;
    PhysicsCollider() = default;

    PhysicsWorld* mWorld = nullptr;
    uint32_t mId = 0;
    ColliderDesc mDesc;
    PhysicsBody* mBody = nullptr;
    Pose mLocalPose;
    bool mEnabled = true;
    bool mInWorld = false; // standalone object currently added to the Bullet world
    std::unique_ptr<btCollisionShape> mShape;
    std::unique_ptr<btTriangleIndexVertexArray> mMeshInterface;
    std::vector<int> mMeshIndices; // Bullet wants signed indices it can point at
    // Statics and triggers are their own collision object; solid colliders on a body are a
    // child of the body's compound instead.
    std::unique_ptr<btCollisionObject> mObject;
};

} // namespace eng
