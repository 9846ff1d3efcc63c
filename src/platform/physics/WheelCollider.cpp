/*
 * Links a wheel's public tuning and control fields to a wheel in the physics world. CreateHandle
 * mounts it on the owning body, Rehome moves it when the owner changes, and ReleaseHandle destroys
 * it. The fields are plain data that SyncBeforeStep copies across, so a write takes effect at the
 * next sync. The getters read the physics wheel, and without one they give zero, false or the
 * object's own pose.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace eng
{

// Holds the tuning only; torques and steering are copied separately in SyncBeforeStep.
WheelSettings WheelCollider::Settings() const
{
    WheelSettings s;
    s.radius = radius;
    s.mass = mass;
    s.suspensionDistance = suspensionDistance;
    s.spring = suspensionSpring.spring;
    s.damper = suspensionSpring.damper;
    s.targetPosition = suspensionSpring.targetPosition;
    s.forwardFriction = forwardFriction;
    s.sidewaysFriction = sidewaysFriction;
    s.spinInertia = spinInertia;
    return s;
}

bool WheelCollider::Describe(ColliderDesc&, const Vec3&) const
{
    return false; // a wheel is a ray, not a shape
}

void WheelCollider::CreateHandle()
{
    PhysicsSystem* system = PhysicsSystem::Find();
    if (!system) return;
    mOwner = FindOwner(transform());
    // Not final: mOwner and mWheel stay null, so a later Rehome that finds a body comes back here.
    if (!mOwner)
    {
        Log::Warning("WheelCollider on '" + gameObject()->name() +
                     "' has no rigid body above it; it does nothing");
        return;
    }
    mWheel = system->World().CreateWheel(mOwner->body(), Settings(), PoseInOwner());
    mWheel->userData = this;
    mWheel->SetLayer(gameObject()->layer());
}

void WheelCollider::ReleaseHandle()
{
    if (mWheel)
        if (PhysicsSystem* system = PhysicsSystem::Find()) system->World().DestroyWheel(mWheel);
    mWheel = nullptr;
    // Cleared along with the wheel, or Rehome would take the old owner for the current one and
    // never build a new wheel.
    mOwner = nullptr;
}

void WheelCollider::Rehome()
{
    Rigidbody* owner = FindOwner(transform());
    // A changed mount under the same owner needs nothing here, as SyncBeforeStep sends the pose
    // again.
    if (owner == mOwner) return;
    if (!owner)
    {
        ReleaseHandle();
        return;
    }
    if (!mWheel)
    {
        CreateHandle();
        return;
    }
    // The wheel is moved, not rebuilt, so mWheel and the pointer given out by wheel() stay the
    // same.
    mOwner = owner;
    PhysicsSystem::Get().World().AttachWheel(mWheel, owner->body(), PoseInOwner());
}

void WheelCollider::SyncBeforeStep()
{
    if (!mWheel) return;
    // The angle is only for display. A SpinVelocity() of 50 adds 1 rad, so 6.0 becomes 7.0 and
    // wraps to about 0.717. fmod keeps the sign, so rolling backwards gives angles down to -2π.
    mSpinAngle = std::fmod(mSpinAngle + mWheel->SpinVelocity() * 0.02f, (2.0f * Mathf::PI));
    mWheel->settings = Settings();
    mWheel->motorTorque = motorTorque;
    mWheel->brakeTorque = brakeTorque;
    mWheel->steerAngle = steerAngle;
    // Recomputed on each sync so that a wheel object moved relative to its body carries its mount
    // along.
    mWheel->SetMount(PoseInOwner());
    mWheel->SetLayer(gameObject()->layer());
}

float WheelCollider::rpm() const
{
    return mWheel ? mWheel->Rpm() : 0.0f;
}

bool WheelCollider::isGrounded() const
{
    return mWheel && mWheel->IsGrounded();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    WheelContact c;
    // On false, hit is left untouched; Hit() relies on this.
    if (!mWheel || !mWheel->GetContact(c)) return false;
    hit.point = c.point;
    hit.normal = c.normal;
    hit.forwardDir = c.forwardDir;
    hit.sidewaysDir = c.sidewaysDir;
    hit.force = c.force;
    hit.forwardSlip = c.forwardSlip;
    hit.sidewaysSlip = c.sidewaysSlip;
    // The cast requires a shape's userData to point to its Collider; a contact without a shape
    // gives null.
    hit.collider = c.collider ? static_cast<Collider*>(c.collider->userData) : nullptr;
    return true;
}

WheelHit WheelCollider::Hit() const
{
    WheelHit hit;
    // The result can be ignored because a failed query leaves the zeros hit was built with.
    GetGroundHit(hit);
    return hit;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const
{
    if (!mWheel)
    {
        position = transform()->position();
        rotation = transform()->rotation();
        return;
    }
    const Pose p = mWheel->WorldPose();
    position = p.position;
    // The spin is on the right, so it turns about the wheel's own x axis before steering and the
    // body's rotation apply. Normalizing removes the drift of the product.
    rotation = glm::normalize(p.rotation * glm::angleAxis(mSpinAngle, Vec3(1.0f, 0.0f, 0.0f)));
}

void JointSpring::Bind(Binder<JointSpring>& b)
{
    b.Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}

void FrictionCurve::Bind(Binder<FrictionCurve>& b)
{
    b.Field("extremumSlip", &FrictionCurve::extremumSlip)
        .Field("extremumValue", &FrictionCurve::extremumValue)
        .Field("asymptoteSlip", &FrictionCurve::asymptoteSlip)
        .Field("asymptoteValue", &FrictionCurve::asymptoteValue)
        .Field("stiffness", &FrictionCurve::stiffness);
}

void WheelCollider::Bind(Binder<WheelCollider>& b)
{
    // The tuning and control entries are bound as raw fields, with no setter to run. The last five
    // have no setter and are read-only; the slips and load each query the contact anew and read
    // zero in the air.
    b.Field("radius", &WheelCollider::radius)
        .Field("mass", &WheelCollider::mass)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("spinInertia", &WheelCollider::spinInertia)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .Property<float>("rpm", [](const WheelCollider& w) { return w.rpm(); })
        .Property<bool>("isGrounded", [](const WheelCollider& w) { return w.isGrounded(); })
        .Property<float>("forwardSlip", [](const WheelCollider& w) { return w.Hit().forwardSlip; })
        .Property<float>("sidewaysSlip", [](const WheelCollider& w) { return w.Hit().sidewaysSlip; })
        .Property<float>("load", [](const WheelCollider& w) { return w.Hit().force; });
}

REGISTER_RECORD(JointSpring);
REGISTER_RECORD(FrictionCurve);
REGISTER_CLASS(WheelCollider, Collider);

} // namespace eng
