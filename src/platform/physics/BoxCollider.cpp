/*
 * Supplies a box shape to Collider, which calls Describe each time it creates the simulated shape;
 * a new size rebuilds a live shape at once.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/engine/Registry.h"

namespace eng
{

void BoxCollider::SetSize(const Vec3& size)
{
    mSize = size;
    Rebuild();
}

bool BoxCollider::Describe(ColliderDesc& desc, const Vec3& scale) const
{
    desc.shape = ColliderShape::Box;
    // A negative size counts by its magnitude; CreateHandle already passes `scale` without signs.
    desc.size = glm::abs(mSize) * scale;
    return true;
}

void BoxCollider::Bind(Binder<BoxCollider>& b)
{
    b.Property<Vec3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, const Vec3& v) { c.SetSize(v); });
}

REGISTER_CLASS(BoxCollider, Collider);

} // namespace eng
