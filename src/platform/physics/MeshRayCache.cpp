/*
 * Answers repeated ray casts against a triangle mesh from a short kept list of nearby triangles
 * instead of a tree walk. Cast looks for an entry whose box covers the segment; on a miss it takes
 * over an entry, refills it from a widened box, then feeds the overlapping triangles to the
 * caller's callback. Entries are matched by collider address and id, and a rising use counter
 * decides which one is given up.
 */
#include "platform/physics/MeshRayCache.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsCollider.h"

#include <algorithm>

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
        // The callback cannot stop the tree walk, so triangles past the cap are dropped and only
        // the flag tells that the list is partial.
        if (out->size() >= MeshRayCache::kMaxTriangles)
        {
            overflow = true;
            return;
        }
        MeshRayCache::Triangle t;
        t.lo = t.hi = FromBt(triangle[0]);
        for (int i = 0; i < 3; ++i)
        {
            t.vertices[i] = FromBt(triangle[i]);
            t.lo = glm::min(t.lo, t.vertices[i]);
            t.hi = glm::max(t.hi, t.vertices[i]);
        }
        // Bullet's triangle test accepts points outside an edge by up to 1e-4 of the triangle's
        // height; bounds widened well past that never turn away a hit the test would report.
        const Vec3 size = t.hi - t.lo;
        // The largest side sets the margin on all axes, so a flat triangle gets thickness too: a
        // largest side of 2 widens by 0.002001.
        const Vec3 widen(1e-3f * std::max({size.x, size.y, size.z}) + 1e-6f);
        t.lo -= widen;
        t.hi += widen;
        t.part = partId;
        t.index = triangleIndex;
        out->push_back(t);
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
        if (e.collider == &collider && e.colliderId == collider.Id() && Contains(e.lo, e.hi, lo, hi))
            return &e;
    return nullptr;
}

// The entry that already holds this mesh, else the one used longest ago.
MeshRayCache::Entry& MeshRayCache::Victim(const PhysicsCollider& collider)
{
    Entry* oldest = &mEntries[0];
    for (Entry& e : mEntries)
    {
        // Reusing the mesh's own entry keeps one mesh from pushing the other out.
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

bool MeshRayCache::Cast(const PhysicsCollider& collider, const btBvhTriangleMeshShape& shape,
                        const btVector3& from, const btVector3& to, float reach, const btVector3& ahead,
                        btTriangleCallback& callback)
{
    const Vec3 lo = glm::min(FromBt(from), FromBt(to));
    const Vec3 hi = glm::max(FromBt(from), FromBt(to));
    Entry* entry = Find(collider, lo, hi);
    if (!entry)
    {
        entry = &Victim(collider);
        entry->collider = &collider;
        entry->colliderId = collider.Id();
        // With x from 0 to 1, ahead 2 and reach 0.5, the box runs from -0.5 to 3.5.
        const Vec3 wideLo = glm::min(lo, lo + FromBt(ahead)) - Vec3(reach);
        const Vec3 wideHi = glm::max(hi, hi + FromBt(ahead)) + Vec3(reach);
        // The second try gathers for the bare segment. If that overflows too, the entry is
        // disowned so that Find cannot return its partial list, and the callback has seen nothing
        // yet.
        if (!Fill(*entry, shape, wideLo, wideHi) && !Fill(*entry, shape, lo, hi))
        {
            entry->collider = nullptr;
            return false;
        }
    }
    entry->lastUse = ++mUses;
    for (const Triangle& t : entry->triangles)
    {
        if (glm::any(glm::lessThan(t.hi, lo)) || glm::any(glm::lessThan(hi, t.lo))) continue;
        btVector3 v[3] = {ToBt(t.vertices[0]), ToBt(t.vertices[1]), ToBt(t.vertices[2])};
        callback.processTriangle(v, t.part, t.index);
    }
    return true;
}

} // namespace eng
