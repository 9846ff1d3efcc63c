#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/physics/PhysicsCollider.h"

namespace eng
{

class Rigidbody;
class GameObject;
class PhysicsSystem;

// What a behaviour learns about an impact, from its own side.
struct Collision
{
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // its rigid body, null when static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vec3 relativeVelocity{0.0f}; // own velocity minus the other's at the contact (m/s)
    Vec3 point{0.0f};            // a contact point
    Vec3 normal{0.0f};           // from the other collider toward this one
};

// Base of the collider components. A collider joins the nearest ancestor-or-self Rigidbody as
// part of one compound, or stands static in the world; it exists in the simulation while it is
// enabled and its object active.
class Collider : public Component
{
public:
    ~Collider() override;

    bool isTrigger() const { return mIsTrigger; }
    void SetIsTrigger(bool trigger);
    const Vec3& center() const { return mCenter; } // offset in the object's space (m, scaled)
    void SetCenter(const Vec3& center);
    Rigidbody* attachedRigidbody() const { return mOwner; }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Collider>& b);

protected:
    Collider() = default;
    // The shape, sized by the object's scale; false when the shape is not simulated.
    virtual bool Describe(ColliderDesc& desc, const Vec3& scale) const = 0;
    // Rebuilds the simulated shape after a size change.
    void Rebuild();

    // The wheel collider swaps in its own simulation object through these.
    virtual void CreateHandle();
    virtual void ReleaseHandle();
    virtual void Rehome();
    virtual void SyncBeforeStep();
    Pose PoseInOwner() const; // own pose (with centre) relative to the owner, or in the world
    // The nearest ancestor-or-self rigid body that is in the simulation.
    static Rigidbody* FindOwner(const Transform* t);

    PhysicsCollider* mHandle = nullptr;
    Rigidbody* mOwner = nullptr;
    bool mLive = false;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    // Static colliders have their transform watched and sync only when told of a change.
    void RefreshSyncMode();

    bool mWatched = false; // static and live: synced when its transform tells of a change
    bool mQueued = false;  // told of a change since the last step
    bool mIsTrigger = false;
    Vec3 mCenter{0.0f};
    Pose mSyncedPose;
    int mSyncedLayer = 0;
    // World revisions of this transform and its body's at the last sync: while both stand, the
    // pose in the body (or the world) has not changed and the sync reads nothing more.
    uint64_t mSyncedRevision = ~uint64_t(0);
    uint64_t mSyncedOwnerRevision = ~uint64_t(0);
};

} // namespace eng
