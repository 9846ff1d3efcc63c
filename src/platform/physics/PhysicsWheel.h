#pragma once

#include "platform/physics/FrictionCurve.h"
#include "platform/physics/MeshRayCache.h"
#include "platform/physics/PhysicsKey.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>

namespace eng
{

class PhysicsWorld;

// Tuning of one wheel; plain data, read every step.
struct WheelSettings
{
    float radius = 0.5f;             // tyre radius (m)
    float mass = 20.0f;              // unsprung mass (kg); its weight adds to the tyre load
    float suspensionDistance = 0.3f; // travel from full extension to full compression (m)
    float spring = 35000.0f;         // N/m, acting about the target position
    float damper = 4500.0f;          // N·s/m
    float targetPosition = 0.5f;     // rest point along the travel: 0 full extension, 1 full compression
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float spinInertia = 1.0f;    // kg·m² about the axle, independent of `mass`
    float slipSpeedFloor = 1.0f; // m/s: smallest speed dividing the slips (v0)
    float forceLift = 0.5f;      // tyre forces act this fraction of the way from the contact
                                 // toward the centre-of-mass height (0 = at the contact)
};

// What the tyre touches, as of the last step.
struct WheelContact
{
    Vec3 point{0.0f};          // contact point on the ground
    Vec3 normal{0.0f};         // ground normal
    Vec3 forwardDir{0.0f};     // rolling direction in the ground plane
    Vec3 sidewaysDir{0.0f};    // to the wheel's right in the ground plane
    float force = 0.0f;        // load carried by the tyre (N)
    float forwardSlip = 0.0f;  // (wR - v) / max(|wR|, |v|, v0), signed
    float sidewaysSlip = 0.0f; // v_lateral / max(|v_forward|, v0), signed
    PhysicsCollider* collider = nullptr;
};

// A ray-cast wheel on a body: suspension, tyre friction and spin. Owned by PhysicsWorld.
class PhysicsWheel
{
public:
    WheelSettings settings;

    float motorTorque = 0.0f; // N·m about the axle, positive drives forward
    float brakeTorque = 0.0f; // N·m, >= 0
    float steerAngle = 0.0f;  // degrees about the wheel's up axis, positive to the right

    uint32_t Id() const { return mId; }
    PhysicsBody* Body() const { return mBody; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Layer whose collision row decides what the suspension ray sees.
    int Layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }

    // Mount in body space: the top of the travel; the wheel hangs along the mount's -Y.
    const Pose& Mount() const { return mMount; }
    void SetMount(const Pose& mount) { mMount = mount; }

    float Rpm() const;                            // revolutions per minute, positive forward
    float SpinVelocity() const { return mOmega; } // rad/s
    void SetSpinVelocity(float omega) { mOmega = omega; }
    bool IsGrounded() const { return mGrounded; }
    bool GetContact(WheelContact& hit) const;
    // Extension below the mount: 0 fully compressed, suspensionDistance fully extended.
    float Extension() const { return mExtension; }
    // World pose of the wheel centre, steered (spin not included).
    Pose WorldPose() const;

    void* userData = nullptr;

    // Internal to the physics classes (see PhysicsKey): the passes of one step, in order. The
    // suspension of every wheel of a body is cast from the same state before any is applied;
    // bump stops and tyre friction then act wheel by wheel.
    void CastSuspension(PhysicsKey, const Pose& bodyPose, float gravity, float dt);
    void ApplySuspension(PhysicsKey);
    void ApplyBumpStop(PhysicsKey, float dt);
    // `apply` false: slips and spin only, no force (a kinematic body).
    void ApplyTyreFriction(PhysicsKey, const Pose& bodyPose, bool apply, float dt);

private:
    // The world owns and wires its wheels.
    friend class PhysicsWorld;
    PhysicsWheel() = default;

    bool RollingFrame(const Pose& bodyPose, Vec3& fwd, Vec3& side) const;
    void TyreForces(float forwardSlip, float sidewaysSlip, float& fx, float& fy) const;
    float SpinUnderTyreForce(float cap, float vf, float invMf, float dt);
    float ImplicitTyreForce(float omega, float vf, float invMf, float cap, float dt) const;
    float ForwardForce(float slip, float cap) const;
    float ForwardCap(float fy) const;
    void PushAgainstGround(const Vec3& impulse, const Vec3& atBody, const Vec3& atGround);

    PhysicsWorld* mWorld = nullptr;
    uint32_t mId = 0;
    PhysicsBody* mBody = nullptr;
    bool mEnabled = true;
    int mLayer = 0;
    Pose mMount;
    float mOmega = 0.0f;
    bool mGrounded = false;
    float mExtension = 0.0f;
    WheelContact mHit;
    // Per-step scratch between the suspension and friction passes.
    float mLoad = 0.0f;              // N
    float mSuspensionImpulse = 0.0f; // N·s along mUp
    float mPenetration = 0.0f;       // past the bump stop (m)
    Vec3 mMountPoint{0.0f};
    Vec3 mUp{0.0f, 1.0f, 0.0f};
    PhysicsBody* mGroundBody = nullptr;
    MeshRayCache mGroundCache; // the ground's triangles around the last cast
};

} // namespace eng
