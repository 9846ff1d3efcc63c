#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleCallback;
class btVector3;

namespace eng
{

// The triangles of a mesh collider around a ray that is cast again and again near the same place,
// as a wheel's suspension ray is. A ray inside the cached box is tested against those triangles
// alone, in the order the mesh's tree would visit them, so it returns exactly the hit of a walk
// down the whole tree. Two meshes are kept, for a wheel on the seam of two.
class MeshRayCache
{
public:
    // Tests the segment (in the mesh's own space) against the triangles around it. When the cache
    // does not cover the segment it first gathers those within `reach` of the segment swept by
    // `ahead` (where the caster expects its next casts). False when too many triangles lie there
    // to be worth keeping: walk the tree instead.
    bool Cast(const PhysicsCollider& collider, const btBvhTriangleMeshShape& shape, const btVector3& from,
              const btVector3& to, float reach, const btVector3& ahead, btTriangleCallback& callback);
    void Clear();

    static constexpr size_t kMaxTriangles = 64;

    struct Triangle
    {
        Vec3 vertices[3];
        Vec3 lo{0.0f}, hi{0.0f}; // bounds, widened past the triangle test's edge tolerance
        int part = 0;
        int index = 0;
    };

private:
    struct Entry
    {
        const PhysicsCollider* collider = nullptr;
        uint32_t colliderId = 0; // a new collider at a freed address has a new id
        Vec3 lo{0.0f}, hi{0.0f};
        uint64_t lastUse = 0;
        std::vector<Triangle> triangles;
    };

    Entry* Find(const PhysicsCollider& collider, const Vec3& lo, const Vec3& hi);
    Entry& Victim(const PhysicsCollider& collider);
    static bool Fill(Entry& entry, const btBvhTriangleMeshShape& shape, const Vec3& lo, const Vec3& hi);

    std::array<Entry, 2> mEntries;
    uint64_t mUses = 0;
};

} // namespace eng
