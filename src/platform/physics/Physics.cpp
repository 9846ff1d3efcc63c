/*
 * Static front for scripts that forwards ray casts, layer rules and gravity to the current physics
 * world, and turns a raw hit into engine objects.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng
{

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask)
{
    PhysicsRayHit raw;
    if (!PhysicsSystem::Get().World().Raycast(origin, direction, maxDistance, layerMask, raw)) return false;
    // The world knows only its own colliders; userData leads back to the engine's. Without one the
    // cast counts as a miss and the caller's hit stays untouched.
    auto* collider = static_cast<Collider*>(raw.collider->userData);
    if (!collider) return false;
    hit.point = raw.point;
    hit.normal = raw.normal;
    hit.distance = raw.distance;
    hit.collider = collider;
    hit.rigidbody = collider->attachedRigidbody();
    hit.transform = collider->transform();
    hit.root = collider->transform()->root()->gameObject();
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore)
{
    // The world stores which layers collide, the opposite of ignoring, so the flag is negated here
    // and again when read.
    PhysicsSystem::Get().World().SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b)
{
    return !PhysicsSystem::Get().World().LayersCollide(a, b);
}

Vec3 Physics::gravity()
{
    return PhysicsSystem::Get().World().Gravity();
}

void Physics::SetGravity(const Vec3& g)
{
    PhysicsSystem::Get().World().SetGravity(g);
}

} // namespace eng
