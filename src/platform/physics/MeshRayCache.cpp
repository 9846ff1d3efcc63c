#include "platform/physics/MeshRayCache.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsCollider.h"

namespace eng
{

namespace
{

// Gathers the triangles the tree reports for a box, in its visiting order, up to a cap.
struct TriangleGatherer : btTriangleCallback
{
    std::vector<MeshRayCache::Triangle>* out = nullptr;
    bool overflow = false;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        if (out->size() >= MeshRayCache::kMaxTriangles)
        {
            overflow = true;
            return;
        }
        out->push_back({{FromBt(triangle[0]), FromBt(triangle[1]), FromBt(triangle[2])}, partId, triangleIndex});
    }
};

bool Contains(const Vec3& lo, const Vec3& hi, const Vec3& innerLo, const Vec3& innerHi)
{
    return glm::all(glm::lessThanEqual(lo, innerLo)) && glm::all(glm::lessThanEqual(innerHi, hi));
}

} // namespace

void MeshRayCache::Clear()
{
    for (Entry& e : mEntries)
    {
        e.collider = nullptr;
        e.triangles.clear();
    }
}

MeshRayCache::Entry* MeshRayCache::Find(const PhysicsCollider& collider, const Vec3& lo, const Vec3& hi)
{
    for (Entry& e : mEntries)
        if (e.collider == &collider && e.colliderId == collider.Id() && Contains(e.lo, e.hi, lo, hi)) return &e;
    return nullptr;
}

// The entry that already holds this mesh, else the one used longest ago.
MeshRayCache::Entry& MeshRayCache::Victim(const PhysicsCollider& collider)
{
    Entry* oldest = &mEntries[0];
    for (Entry& e : mEntries)
    {
        if (e.collider == &collider && e.colliderId == collider.Id()) return e;
        if (e.lastUse < oldest->lastUse) oldest = &e;
    }
    return *oldest;
}

bool MeshRayCache::Fill(Entry& entry, const btBvhTriangleMeshShape& shape, const Vec3& lo, const Vec3& hi)
{
    entry.triangles.clear();
    entry.triangles.reserve(kMaxTriangles);
    TriangleGatherer gather;
    gather.out = &entry.triangles;
    shape.processAllTriangles(&gather, ToBt(lo), ToBt(hi));
    entry.lo = lo;
    entry.hi = hi;
    return !gather.overflow;
}

bool MeshRayCache::Cast(const PhysicsCollider& collider, const btBvhTriangleMeshShape& shape, const btVector3& from,
                        const btVector3& to, float margin, btTriangleCallback& callback)
{
    const Vec3 lo = glm::min(FromBt(from), FromBt(to));
    const Vec3 hi = glm::max(FromBt(from), FromBt(to));
    Entry* entry = Find(collider, lo, hi);
    if (!entry)
    {
        entry = &Victim(collider);
        entry->collider = &collider;
        entry->colliderId = collider.Id();
        if (!Fill(*entry, shape, lo - Vec3(margin), hi + Vec3(margin)) && !Fill(*entry, shape, lo, hi))
        {
            entry->collider = nullptr;
            return false;
        }
    }
    entry->lastUse = ++mUses;
    for (const Triangle& t : entry->triangles)
    {
        btVector3 v[3] = {ToBt(t.vertices[0]), ToBt(t.vertices[1]), ToBt(t.vertices[2])};
        callback.processTriangle(v, t.part, t.index);
    }
    return true;
}

} // namespace eng
