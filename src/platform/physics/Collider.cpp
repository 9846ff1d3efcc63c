/*
 * Keeps one simulated shape in step with a component's object. Enabling registers the collider,
 * finds its owning body and creates the shape from the subclass's Describe; disabling destroys it.
 * Changes to the shape itself go through Rebuild, while moves go through SyncBeforeStep, which
 * compares transform revisions and then poses before it touches the simulation. The handle and
 * owner are set and cleared together with the shape, and a null handle means nothing is simulated.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace eng
{

namespace
{

bool Near(const Pose& a, const Pose& b)
{
    constexpr float kEps = 1e-6f;
    // Rotations by their components (q and -q alike): a float dot product of two equal unit
    // quaternions is off 1 by rounding alone, which read as a move and rebuilt the body's shape
    // (and woke it) every step.
    constexpr float kRotationEps = 1e-5f;
    const Vec3 d = a.position - b.position;
    const Quat& p = a.rotation;
    const Quat& q = b.rotation;
    const float same = glm::length(glm::vec4(p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w));
    // For q against -q, `same` is 2 and `flipped` is 0, so taking the smaller treats them as one
    // rotation.
    const float flipped = glm::length(glm::vec4(p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w));
    return glm::dot(d, d) < kEps * kEps && std::min(same, flipped) < kRotationEps;
}

} // namespace

// A Rigidbody without a live body is passed over, and the search goes on upward: under a disabled
// parent body the collider joins a live grandparent body instead.
Rigidbody* Collider::FindOwner(const Transform* t)
{
    for (; t != nullptr; t = t->parent())
        for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
            if (r->body()) return r;
    return nullptr;
}

Collider::~Collider()
{
    // The derived part is already destroyed here, so this call runs Collider's own ReleaseHandle
    // even where a subclass overrides it.
    if (mLive) ReleaseHandle();
    if (PhysicsSystem* system = PhysicsSystem::Find()) system->Remove(this);
}

void Collider::SetIsTrigger(bool trigger)
{
    if (trigger == mIsTrigger) return;
    mIsTrigger = trigger;
    Rebuild();
}

void Collider::SetCenter(const Vec3& center)
{
    mCenter = center;
    // Moving the centre changes no transform revision, so the kept one is voided; otherwise the
    // sync below would return early and the shape would stay put.
    mSyncedRevision = ~uint64_t(0);
    if (mHandle) SyncBeforeStep();
}

// The centre is scaled, then rotated, then placed. Unrotated at (10, 0, 0) with scale 2 and centre
// (1, 0, 0), the world position is (12, 0, 0); an unrotated owner at (9, 0, 0) makes the result
// (3, 0, 0).
Pose Collider::PoseInOwner() const
{
    const Transform* t = transform();
    const Quat r = t->rotation();
    const Pose world{t->position() + r * (mCenter * t->lossyScale()), r};
    if (!mOwner) return world;
    const Transform* o = mOwner->transform();
    return Pose{o->position(), o->rotation()}.Inverse() * world;
}

void Collider::OnEnable()
{
    PhysicsSystem& system = PhysicsSystem::Get();
    system.Add(this);
    // Must be set before RefreshSyncMode, which also needs the handle and owner that CreateHandle
    // finds.
    mLive = true;
    CreateHandle();
    RefreshSyncMode();
}

void Collider::OnDisable()
{
    ReleaseHandle();
    mLive = false;
    if (PhysicsSystem* system = PhysicsSystem::Find()) system->Remove(this);
}

void Collider::Rebuild()
{
    // While not live the new values are only stored; CreateHandle reads them at the next enable.
    if (!mLive) return;
    ReleaseHandle();
    CreateHandle();
    RefreshSyncMode();
}

void Collider::RefreshSyncMode()
{
    if (PhysicsSystem* system = PhysicsSystem::Find())
        system->SetWatched(this, mLive && mHandle != nullptr && mOwner == nullptr);
}

void Collider::CreateHandle()
{
    PhysicsSystem* system = PhysicsSystem::Find();
    if (!system) return;
    mOwner = FindOwner(transform());
    ColliderDesc desc;
    // Mirrored objects have negative scale, so signs are dropped: (-2, 1, 1) sizes the shape as
    // (2, 1, 1). When Describe declines, the handle stays null and later syncs do nothing.
    if (!Describe(desc, glm::abs(transform()->lossyScale()))) return;
    desc.isTrigger = mIsTrigger;
    desc.layer = gameObject()->layer();
    mSyncedPose = PoseInOwner();
    // Makes the first sync read the pose again and record the real revisions.
    mSyncedRevision = ~uint64_t(0);
    mSyncedLayer = desc.layer;
    mHandle = system->World().CreateCollider(desc, mOwner ? mOwner->body() : nullptr, mSyncedPose);
    mHandle->userData = this;
}

void Collider::ReleaseHandle()
{
    if (mHandle)
        if (PhysicsSystem* system = PhysicsSystem::Find()) system->World().DestroyCollider(mHandle);
    mHandle = nullptr;
    mOwner = nullptr;
}

// Moves the existing shape to another body, or to the static world, without creating it anew. The
// pose is taken after the owner changes because it is relative to that owner.
void Collider::Rehome()
{
    Rigidbody* owner = FindOwner(transform());
    if (!mHandle || owner == mOwner) return;
    mOwner = owner;
    mSyncedPose = PoseInOwner();
    mSyncedRevision = ~uint64_t(0);
    PhysicsSystem::Get().World().AttachCollider(mHandle, mOwner ? mOwner->body() : nullptr, mSyncedPose);
}

void Collider::SyncBeforeStep()
{
    // A body out of the simulation takes its colliders' moves when it joins again (the kept
    // revisions then differ).
    if (!mHandle || (mOwner != nullptr && !mOwner->simulated())) return;
    // Tested before the revisions, whose early return would hide a change of layer alone.
    if (gameObject()->layer() != mSyncedLayer)
    {
        mSyncedLayer = gameObject()->layer();
        mHandle->SetLayer(mSyncedLayer);
    }
    const uint64_t revision = transform()->worldRevision();
    const uint64_t ownerRevision = mOwner ? mOwner->transform()->worldRevision() : 0;
    if (revision == mSyncedRevision && ownerRevision == mSyncedOwnerRevision) return;
    mSyncedRevision = revision;
    mSyncedOwnerRevision = ownerRevision;
    // Only a real move of the object relative to its body (or in the world, when static)
    // touches the simulation: a compound rebuild is not free.
    const Pose pose = PoseInOwner();
    // The comparison is with the last pose sent, not the last one seen, so slow drift adds up: at
    // 0.4 micrometres a step, the third step passes the 1 micrometre limit and is sent.
    if (!Near(pose, mSyncedPose))
    {
        mSyncedPose = pose;
        mHandle->SetLocalPose(pose);
    }
}

void Collider::Bind(Binder<Collider>& b)
{
    b.Property<bool>(
         "isTrigger", [](const Collider& c) { return c.isTrigger(); },
         [](Collider& c, const bool& v) { c.SetIsTrigger(v); })
        .Property<Vec3>(
            "center", [](const Collider& c) { return c.center(); },
            [](Collider& c, const Vec3& v) { c.SetCenter(v); });
}

REGISTER_CLASS(Collider, void);

} // namespace eng
