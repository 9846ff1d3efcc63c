#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"

namespace eng
{

class PhysicsWheel;

// Suspension spring of a wheel: force = spring × (target − position) − damper × travel speed.
struct JointSpring
{
    float spring = 35000.0f;     // N/m
    float damper = 4500.0f;      // N·s/m
    float targetPosition = 0.5f; // rest point along the travel: 0 full extension, 1 full compression

    static void Bind(Binder<JointSpring>& b);
};

using WheelFrictionCurve = FrictionCurve;

// What the tyre stands on, from the last fixed step.
struct WheelHit
{
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};
    Vec3 sidewaysDir{0.0f};
    float force = 0.0f;        // tyre load (N)
    float forwardSlip = 0.0f;  // (wR − v) / max(|wR|, |v|, v0)
    float sidewaysSlip = 0.0f; // v_lateral / max(|v_forward|, v0)
    Collider* collider = nullptr;
};

// A ray-cast wheel belonging to the nearest ancestor-or-self Rigidbody. The suspension casts
// along the object's down axis each fixed step from the object's position (the top of the
// travel); steering turns about the object's up axis.
class WheelCollider : public Collider
{
public:
    float radius = 0.5f;             // m
    float mass = 20.0f;              // unsprung mass (kg), its weight adds to the tyre load
    float suspensionDistance = 0.3f; // m
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float spinInertia = 1.0f; // kg·m², independent of `mass`
    float motorTorque = 0.0f; // N·m, positive drives forward
    float brakeTorque = 0.0f; // N·m, >= 0
    float steerAngle = 0.0f;  // degrees about the up axis, positive to the right

    float rpm() const;
    bool isGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // The ground hit, all zero in the air (what the registry's forwardSlip, sidewaysSlip and load read).
    WheelHit Hit() const;
    // Wheel centre along the suspension and its orientation with steering and spin.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

    PhysicsWheel* wheel() const { return mWheel; }

    static void Bind(Binder<WheelCollider>& b);

protected:
    bool Describe(ColliderDesc& desc, const Vec3& scale) const override;
    void CreateHandle() override;
    void ReleaseHandle() override;
    void Rehome() override;
    void SyncBeforeStep() override;

private:
    WheelSettings Settings() const;

    PhysicsWheel* mWheel = nullptr;
    float mSpinAngle = 0.0f; // rad, for the visual pose
};

} // namespace eng
