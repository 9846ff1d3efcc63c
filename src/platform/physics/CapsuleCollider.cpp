/*
 * Supplies a capsule shape to Collider, which calls Describe each time it creates the simulated
 * shape. The setters store a value and rebuild, which does nothing until the collider is live.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <algorithm>
#include <cmath>

namespace eng
{

void CapsuleCollider::SetRadius(float radius)
{
    mRadius = radius;
    Rebuild();
}

void CapsuleCollider::SetHeight(float height)
{
    mHeight = height;
    Rebuild();
}

void CapsuleCollider::SetDirection(int direction)
{
    // The direction indexes `scale` in Describe, so a value outside 0..2 must never be stored.
    if (direction < 0 || direction > 2)
    {
        Log::Warning("CapsuleCollider direction must be 0, 1 or 2; keeping " + std::to_string(mDirection));
        return;
    }
    mDirection = direction;
    Rebuild();
}

bool CapsuleCollider::Describe(ColliderDesc& desc, const Vec3& scale) const
{
    desc.shape = ColliderShape::Capsule;
    desc.axis = mDirection;
    // A capsule's cross-section stays round, so the larger of the two scales across the axis sizes
    // the radius. With direction 1, scale (1, 3, 2), radius 0.5 and height 2, `across` is 2, the
    // radius 1 and the height 6.
    float across = 0.0f;
    for (int a = 0; a < 3; ++a)
        if (a != mDirection) across = std::max(across, scale[a]);
    desc.radius = std::fabs(mRadius) * across;
    desc.height = std::fabs(mHeight) * scale[mDirection];
    return true;
}

void CapsuleCollider::Bind(Binder<CapsuleCollider>& b)
{
    b.Property<float>(
         "radius", [](const CapsuleCollider& c) { return c.radius(); },
         [](CapsuleCollider& c, const float& v) { c.SetRadius(v); })
        .Property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, const float& v) { c.SetHeight(v); })
        .Property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, const int& v) { c.SetDirection(v); });
}

REGISTER_CLASS(CapsuleCollider, Collider);

} // namespace eng
