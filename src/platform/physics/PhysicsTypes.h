#pragma once

#include "platform/math/Types.h"

#include <cstdint>

namespace eng
{

class PhysicsBody;
class PhysicsCollider;

// A rigid pose: position in metres and orientation.
struct Pose
{
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    Vec3 TransformPoint(const Vec3& p) const { return position + rotation * p; }
    Vec3 InverseTransformPoint(const Vec3& p) const { return glm::inverse(rotation) * (p - position); }
    Pose operator*(const Pose& local) const
    {
        return {position + rotation * local.position, glm::normalize(rotation * local.rotation)};
    }
    Pose Inverse() const
    {
        Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
};

// How an AddForce call is interpreted.
enum class ForceMode
{
    Force,          // newtons, integrated over the step, scaled by 1/mass
    Acceleration,   // m/s², integrated over the step, mass ignored
    Impulse,        // N·s, scaled by 1/mass
    VelocityChange, // m/s, mass ignored
};

// Axes in which a body may not move or turn. Position and rotation flags are world axes.
enum BodyConstraint : uint32_t
{
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xffffffffu;

struct PhysicsRayHit
{
    Vec3 point{0.0f};                    // world hit point
    Vec3 normal{0.0f};                   // world surface normal at the hit, unit length
    float distance = 0.0f;               // from the ray origin, metres
    PhysicsCollider* collider = nullptr; // the collider hit
    PhysicsBody* body = nullptr;         // its rigid body, null for a static collider
};

enum class ContactEventType
{
    TriggerEnter,
    TriggerExit,
    CollisionEnter,
};

// One new or ended pair, reported once after the step that saw it change. For trigger events
// `a` is the trigger (when both are triggers, the one created first).
struct ContactEvent
{
    ContactEventType type = ContactEventType::CollisionEnter;
    PhysicsCollider* a = nullptr;
    PhysicsCollider* b = nullptr;
    Vec3 relativeVelocity{0.0f}; // velocity of a relative to b at the contact before the step
    Vec3 point{0.0f};            // a contact point (collisions only)
    Vec3 normal{0.0f};           // contact normal pointing from b toward a (collisions only)
};

} // namespace eng
