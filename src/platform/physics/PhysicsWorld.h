#pragma once

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWheel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace eng
{

// Options of a ray query beyond the layer mask.
struct RaycastFilter
{
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = true;                 // triggers are hit unless their layer is masked out
    const PhysicsBody* ignoreBody = nullptr; // skip every collider of this body
};

// The simulation: Bullet underneath, one Bullet step per fixed step, our own drag, forces,
// wheels and contact events on top. Same calls in the same order give bit-identical results.
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsBody* CreateBody(const BodyDesc& desc);
    // Its colliders stay where they are as static colliders; its wheels go idle.
    void DestroyBody(PhysicsBody* body);

    // `pose` is in the body's space when `body` is set, else in world space.
    PhysicsCollider* CreateCollider(const ColliderDesc& desc, PhysicsBody* body, const Pose& pose);
    // Moves a collider to another body (or to the static world with a null body).
    void AttachCollider(PhysicsCollider* collider, PhysicsBody* body, const Pose& pose);
    void DestroyCollider(PhysicsCollider* collider);

    PhysicsWheel* CreateWheel(PhysicsBody* body, const WheelSettings& settings, const Pose& mount);
    void AttachWheel(PhysicsWheel* wheel, PhysicsBody* body, const Pose& mount);
    void DestroyWheel(PhysicsWheel* wheel);

    // One fixed step: pending writes, drag, forces, wheels, one Bullet step, contact events.
    void Step(float dt);
    // Pairs that began or ended in the last step, in a stable order.
    const std::vector<ContactEvent>& Events() const { return mEvents; }
    uint64_t StepCount() const { return mStepCount; }

    // Closest hit along the ray within maxDistance. A collider the ray starts in is not hit.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 PhysicsRayHit& hit) const;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const RaycastFilter& filter,
                 PhysicsRayHit& hit) const;

    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    uint32_t LayerCollisionMask(int layer) const;

    Vec3 Gravity() const { return mGravity; }
    void SetGravity(const Vec3& g);

    const std::vector<std::unique_ptr<PhysicsBody>>& Bodies() const { return mBodies; }

    // On (the default), each wheel keeps the ground mesh's triangles around its last contact
    // and casts against those; off, every cast walks the mesh's whole tree. Both give one hit.
    void SetWheelContactCache(bool on) { mWheelContactCache = on; }
    bool WheelContactCache() const { return mWheelContactCache; }

    // On (the default), the step's passes over every object skip the static colliders, which
    // always rest; off, Bullet walks them all. Both give bit-identical results.
    void SetStepSkipsRestingStatics(bool on);
    bool StepSkipsRestingStatics() const;
    // Whether every object the step skips is a resting static one (a check for tests).
    bool SkippedObjectsAllRest() const;

    // Internal to the physics classes (see PhysicsKey).
    btDiscreteDynamicsWorld& BulletWorld(PhysicsKey) { return *mBullet; }
    // Standalone colliders (statics and triggers) are their own Bullet objects.
    void AddStandalone(PhysicsKey, PhysicsCollider* collider);
    void RemoveStandalone(PhysicsKey, PhysicsCollider* collider);
    void PlaceStandalone(PhysicsKey, PhysicsCollider* collider);
    void ForgetPairs(PhysicsKey, const PhysicsCollider* collider);
    // A wheel's suspension ray, through the wheel's own cache of the ground near its last cast;
    // a refill gathers the ground within `cacheReach` of the ray swept by `cacheAhead`.
    bool CastWheelRay(PhysicsKey, const Vec3& origin, const Vec3& direction, float maxDistance,
                      const RaycastFilter& filter, MeshRayCache& cache, float cacheReach,
                      const Vec3& cacheAhead, PhysicsRayHit& hit) const;

private:
    struct Backend;
    struct RayQuery;

    PhysicsCollider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, const RaycastFilter& filter,
                 MeshRayCache* cache, float cacheReach, const Vec3& cacheAhead, PhysicsRayHit& hit) const;
    void StepWheels(PhysicsBody& body, float dt);
    void ClampFastMotion(PhysicsBody& body);
    void GatherEvents();

    // Two colliders in contact after a step, `a` first in the order events report them.
    struct ContactPair
    {
        uint32_t aId = 0, bId = 0;
        PhysicsCollider* a = nullptr;
        PhysicsCollider* b = nullptr;
        bool trigger = false;
        bool touching = false;
        float depth = 0.0f;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};

        bool Before(const ContactPair& o) const { return aId != o.aId ? aId < o.aId : bId < o.bId; }
        bool Same(const ContactPair& o) const { return aId == o.aId && bId == o.bId; }
    };
    void CollectContactPairs();
    void MergeContactPairs();
    void TrackContactPairs();
    void BeginPair(const ContactPair& pair);
    void EndPair(const ContactPair& pair);

    std::unique_ptr<Backend> mBackend;
    btDiscreteDynamicsWorld* mBullet = nullptr;
    Vec3 mGravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kLayerCount> mLayerMatrix{};
    uint32_t mNextId = 1;
    uint64_t mStepCount = 0;
    float mLastDt = 0.02f;
    bool mWheelContactCache = true;

    std::vector<std::unique_ptr<PhysicsBody>> mBodies;        // creation order
    std::vector<std::unique_ptr<PhysicsCollider>> mColliders; // creation order
    std::vector<std::unique_ptr<PhysicsWheel>> mWheels;       // creation order

    std::vector<ContactPair> mCurrentPairs; // scratch, reused every step
    std::vector<ContactPair> mTrackedPairs; // sorted by (aId, bId)
    std::vector<ContactPair> mNextTracked;  // scratch
    std::vector<ContactEvent> mEvents;
};

} // namespace eng
