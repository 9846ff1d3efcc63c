/*
 * Applies layer, enable and pose changes to one collider and tests points against its volume.
 * Solid colliders on a body pass enable and pose changes to that body, which holds their shape in
 * its compound; statics and triggers go through the world as standalone objects. Point tests build
 * on the world pose, so they follow a moving body.
 */
#include "platform/physics/PhysicsCollider.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng
{

PhysicsCollider::~PhysicsCollider() = default;

void PhysicsCollider::SetLayer(int layer)
{
    // Clamped before the comparison, so 40 on a collider already at layer 31 changes nothing.
    layer = std::clamp(layer, 0, kLayerCount - 1);
    if (layer == mDesc.layer) return;
    mDesc.layer = layer;
    // Bullet keeps existing pairs; re-adding makes the layer matrix apply to the new layer.
    if (mInWorld)
    {
        mWorld->RemoveStandalone(PhysicsKey(), this);
        mWorld->AddStandalone(PhysicsKey(), this);
    }
}

void PhysicsCollider::SetEnabled(bool enabled)
{
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    if (!enabled) mWorld->ForgetPairs(PhysicsKey(), this);
    if (mBody && !mDesc.isTrigger)
        mBody->SetSolidEnabled(PhysicsKey(), this, enabled);
    else if (enabled)
        mWorld->AddStandalone(PhysicsKey(), this);
    else
        mWorld->RemoveStandalone(PhysicsKey(), this);
}

void PhysicsCollider::SetLocalPose(const Pose& pose)
{
    mLocalPose = pose;
    if (mBody && !mDesc.isTrigger)
    {
        // A disabled solid collider is out of the compound, so only the stored pose changes.
        if (mEnabled) mBody->ShapeChanged(PhysicsKey());
    }
    else
        mWorld->PlaceStandalone(PhysicsKey(), this);
}

Pose PhysicsCollider::WorldPose() const
{
    if (mBody) return mBody->GetPose() * mLocalPose;
    return mLocalPose;
}

bool PhysicsCollider::ContainsPoint(const Vec3& worldPoint) const
{
    const Vec3 p = WorldPose().InverseTransformPoint(worldPoint);
    switch (mDesc.shape)
    {
    case ColliderShape::Box:
    {
        // A negative size counts by its magnitude: -2 gives a half extent of 1.
        const Vec3 h = glm::abs(mDesc.size) * 0.5f;
        return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
    }
    case ColliderShape::Sphere:
        return glm::dot(p, p) <= mDesc.radius * mDesc.radius;
    case ColliderShape::Capsule:
    {
        const int axis = std::clamp(mDesc.axis, 0, 2);
        // Half the core segment: height 2 and radius 0.5 give 0.5; a height under two radii gives
        // 0, a sphere.
        const float half = std::max(mDesc.height * 0.5f - mDesc.radius, 0.0f);
        Vec3 q = p;
        // Leaves the offset from the segment's nearest point: 0.8 with half 0.5 becomes 0.3, and
        // anything within the segment becomes 0.
        q[axis] = q[axis] - std::clamp(q[axis], -half, half);
        return glm::dot(q, q) <= mDesc.radius * mDesc.radius;
    }
    case ColliderShape::Mesh:
        return false;
    }
    return false;
}

} // namespace eng
