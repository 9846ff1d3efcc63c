#pragma once

#include "platform/engine/Layers.h"
#include "platform/physics/PhysicsTypes.h"

#include <limits>

namespace eng
{

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit
{
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, null when static
    Transform* transform = nullptr; // the collider's transform
    GameObject* root = nullptr;     // the root object of the collider's hierarchy
};

constexpr uint32_t kDefaultRaycastLayers = ~layers::Mask(layers::IgnoreRaycast);

// Scene queries and world settings for scripts, on the current runtime's physics.
class Physics
{
public:
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = kDefaultRaycastLayers);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
};

} // namespace eng
