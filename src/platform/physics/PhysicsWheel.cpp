#include "platform/physics/PhysicsWheel.h"

#include "platform/math/Mathf.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

// Share of the remaining penetration a bump stop removes per step, on top of stopping the
// closing speed; cancelling the speed alone lets a fast landing sink through thin ground.
constexpr float kBumpStopPushOut = 0.2f;
// How much ground around its cast a wheel keeps: a fixed reach all round, and this many steps of
// the mount's travel ahead.
constexpr float kGroundCacheReach = 0.3f;
constexpr float kGroundCacheSteps = 10.0f;
// Smallest share of the ground normal along the suspension axis used for its travel speed.
constexpr float kMinAxisOnNormal = 0.2f;
// Bisection steps of the implicit tyre force: the bracket shrinks to 2^-24 of its width.
constexpr int kTyreSolveIterations = 24;

Quat SteerRotation(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f));
}

// Spins the wheel under motor and brake torque alone; the brake stops it but never reverses it.
float FreeSpin(float omega, float motor, float brake, float inertia, float dt)
{
    omega += motor * dt / inertia;
    const float brakeDelta = std::max(brake, 0.0f) * dt / inertia;
    if (std::fabs(omega) <= brakeDelta) return 0.0f;
    return omega - std::copysign(brakeDelta, omega);
}

} // namespace

void PhysicsWheel::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled) mGrounded = false;
}

float PhysicsWheel::Rpm() const
{
    return mOmega * 60.0f / (2.0f * Mathf::PI);
}

bool PhysicsWheel::GetContact(WheelContact& hit) const
{
    if (!mGrounded) return false;
    hit = mHit;
    return true;
}

Pose PhysicsWheel::WorldPose() const
{
    const Pose mount = mBody ? mBody->GetPose() * mMount : mMount;
    const Vec3 up = mount.rotation * Vec3(0.0f, 1.0f, 0.0f);
    return Pose{mount.position - up * mExtension, glm::normalize(mount.rotation * SteerRotation(steerAngle))};
}

// Casts the suspension ray from the mount and works out the spring and damper force from the body's
// state before any wheel acts; the impulse is applied later, together with the other wheels'.
void PhysicsWheel::CastSuspension(PhysicsKey, const Pose& bodyPose, float gravity, float dt)
{
    const WheelSettings& s = settings;
    const float d = std::max(s.suspensionDistance, 0.0f);
    const float radius = std::max(s.radius, 1e-3f);
    mGrounded = false;
    mLoad = 0.0f;
    mSuspensionImpulse = 0.0f;
    mPenetration = 0.0f;
    mGroundBody = nullptr;
    mExtension = d;
    if (!mEnabled) return;
    const Pose mount = bodyPose * mMount;
    const Vec3 up = mount.rotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 vMount = mBody->PointVelocity(mount.position);
    // Start above the mount by at least this step's descent so a fast fall cannot carry the
    // wheel past the ground between two casts.
    const float lift = radius + std::max(0.0f, -glm::dot(vMount, up)) * dt;
    RaycastFilter filter;
    filter.hitTriggers = false;
    filter.ignoreBody = mBody;
    filter.layerMask = mWorld->LayerCollisionMask(mLayer);
    // The cached ground reaches some steps of travel ahead, so it is gathered again only now and
    // then.
    PhysicsRayHit h;
    if (!mWorld->CastWheelRay(PhysicsKey(), mount.position + up * lift, -up, lift + d + radius, filter,
                              mGroundCache, kGroundCacheReach, vMount * (kGroundCacheSteps * dt), h))
        return;
    const float x = h.distance - lift - radius; // extension below the mount, < 0 past the stop
    const Vec3 vGround = h.body ? h.body->PointVelocity(h.point) : Vec3(0.0f);
    // Rate of extension: the mount's speed away from the ground over the axis' share of the
    // normal. Along the axis instead, a pitched body riding fast would read its forward speed
    // as travel and the damper would lift it.
    const float axisOnNormal = std::max(glm::dot(up, h.normal), kMinAxisOnNormal);
    const float travelSpeed = glm::dot(vMount - vGround, h.normal) / axisOnNormal; // > 0 while extending
    const float xt = d * (1.0f - std::clamp(s.targetPosition, 0.0f, 1.0f));
    const float xc = std::clamp(x, 0.0f, d);
    const float force = std::max(0.0f, s.spring * (xt - xc) - s.damper * travelSpeed);
    mExtension = xc;
    mGrounded = true;
    mGroundBody = h.body;
    mSuspensionImpulse = force * dt;
    mPenetration = std::max(0.0f, -x);
    mLoad = force + std::max(s.mass, 0.0f) * gravity;
    mMountPoint = mount.position;
    mUp = up;
    mHit.point = h.point;
    mHit.normal = h.normal;
    mHit.collider = h.collider;
    mHit.force = mLoad;
}

// Pushes the body at the mount and the ground body, if it moves, back at the contact.
void PhysicsWheel::PushAgainstGround(const Vec3& impulse, const Vec3& atBody, const Vec3& atGround)
{
    mBody->ApplyImpulseNow(PhysicsKey(), impulse, atBody);
    if (mGroundBody && !mGroundBody->IsKinematic())
        mGroundBody->ApplyImpulseNow(PhysicsKey(), -impulse, atGround);
}

void PhysicsWheel::ApplySuspension(PhysicsKey)
{
    if (mGrounded) PushAgainstGround(mUp * mSuspensionImpulse, mMountPoint, mHit.point);
}

// A wheel past its bump stop brings its mount to a small separating speed. Run wheel by wheel so
// that two wheels hitting together do not both cancel the same closing speed.
void PhysicsWheel::ApplyBumpStop(PhysicsKey, float dt)
{
    if (!mGrounded || mPenetration <= 0.0f) return;
    const Vec3 vGround = mGroundBody ? mGroundBody->PointVelocity(mHit.point) : Vec3(0.0f);
    const float vNow = glm::dot(mBody->PointVelocity(mMountPoint) - vGround, mUp);
    const float target = kBumpStopPushOut * mPenetration / dt;
    if (vNow >= target) return;
    const float meff = 1.0f / mBody->InverseMassAt(PhysicsKey(), mMountPoint, mUp);
    const float j = meff * (target - vNow);
    PushAgainstGround(mUp * j, mMountPoint, mHit.point);
    mLoad += j / dt;
    mHit.force = mLoad;
}

// Tyre forces and wheel spin for one wheel, seeing the velocity the wheels before it left. The
// forces are clamped so that a step cannot reverse the contact's sliding.
void PhysicsWheel::ApplyTyreFriction(PhysicsKey, const Pose& bodyPose, bool apply, float dt)
{
    const WheelSettings& s = settings;
    const float radius = std::max(s.radius, 1e-3f);
    const float inertia = std::max(s.spinInertia, 1e-4f);
    if (!mGrounded)
    {
        mOmega = FreeSpin(mOmega, motorTorque, brakeTorque, inertia, dt);
        return;
    }
    const Vec3 n = mHit.normal;
    Vec3 fwd, side;
    if (!RollingFrame(bodyPose, fwd, side))
    {
        // Wheel standing on its tread's edge against a wall: no rolling direction.
        mOmega = FreeSpin(mOmega, motorTorque, brakeTorque, inertia, dt);
        return;
    }
    const Vec3 com = mBody->CentreOfMassNow(PhysicsKey());
    const Vec3 p = mHit.point + n * (std::clamp(s.forceLift, 0.0f, 1.0f) * glm::dot(com - mHit.point, n));
    PhysicsBody* gb = mGroundBody && !mGroundBody->IsKinematic() ? mGroundBody : nullptr;
    const Vec3 vGround = mGroundBody ? mGroundBody->PointVelocity(p) : Vec3(0.0f);
    const Vec3 v = mBody->PointVelocity(p) - vGround;
    const float vf = glm::dot(v, fwd);
    const float vs = glm::dot(v, side);
    const float wr = mOmega * radius;
    const float v0 = std::max(s.slipSpeedFloor, 1e-3f);
    const float slipF = (wr - vf) / std::max({std::fabs(wr), std::fabs(vf), v0});
    const float slipS = vs / std::max(std::fabs(vf), v0);

    float fx = 0.0f;
    float fy = 0.0f;
    TyreForces(slipF, slipS, fx, fy);

    float invMf = mBody->InverseMassAt(PhysicsKey(), p, fwd);
    float invMs = mBody->InverseMassAt(PhysicsKey(), p, side);
    if (gb)
    {
        invMf += gb->InverseMassAt(PhysicsKey(), p, fwd);
        invMs += gb->InverseMassAt(PhysicsKey(), p, side);
    }
    // Never more than what stops the sliding in this step.
    const float maxFy = std::fabs(vs) / (invMs * dt);
    fy = std::clamp(fy, -maxFy, maxFy);
    const float fxUsed = SpinUnderTyreForce(ForwardCap(fy), vf, invMf, dt);

    mHit.forwardDir = fwd;
    mHit.sidewaysDir = side;
    mHit.forwardSlip = slipF;
    mHit.sidewaysSlip = slipS;
    if (apply) PushAgainstGround((fwd * fxUsed + side * fy) * dt, p, p);
}

// Rolling direction and the wheel's right in the ground plane; false when the wheel stands on
// its tread's edge and has none.
bool PhysicsWheel::RollingFrame(const Pose& bodyPose, Vec3& fwd, Vec3& side) const
{
    const Vec3 n = mHit.normal;
    const Quat wheelRot = bodyPose.rotation * mMount.rotation * SteerRotation(steerAngle);
    fwd = wheelRot * Vec3(0.0f, 0.0f, 1.0f);
    fwd -= n * glm::dot(fwd, n);
    const float fl = glm::length(fwd);
    if (fl < 1e-4f) return false;
    fwd /= fl;
    side = glm::cross(n, fwd);
    return true;
}

// The forward curve's force at `slip` for this wheel's load, at most `cap` either way.
float PhysicsWheel::ForwardForce(float slip, float cap) const
{
    const float kF = std::max(settings.forwardFriction.stiffness, 0.0f);
    return std::clamp(settings.forwardFriction.Evaluate(slip) * kF * mLoad, -cap, cap);
}

// The tyre force F that agrees with the slip it leaves at the end of the step: the wheel ends at
// `omega` − F·R·dt/I and the contact at `vf` + F·dt/m. Solved implicitly (by bisection between no
// force and the force that ends the slip) because the curve is far too stiff at low speed for the
// slip at the start of the step: evaluated explicitly, a driven wheel rocks between gripping
// and spinning step after step.
float PhysicsWheel::ImplicitTyreForce(float omega, float vf, float invMf, float cap, float dt) const
{
    const float radius = std::max(settings.radius, 1e-3f);
    const float spinPerForce = radius * dt / std::max(settings.spinInertia, 1e-4f);
    const float v0 = std::max(settings.slipSpeedFloor, 1e-3f);
    const float equalising = (omega * radius - vf) / (dt * (invMf + radius * spinPerForce));
    auto residual = [&](float f)
    {
        const float wr = (omega - f * spinPerForce) * radius;
        const float v = vf + f * invMf * dt;
        return f - ForwardForce((wr - v) / std::max({std::fabs(wr), std::fabs(v), v0}), cap);
    };
    float lo = 0.0f;
    float hi = equalising; // residual(lo) and residual(hi) have opposite signs
    for (int i = 0; i < kTyreSolveIterations; ++i)
    {
        const float mid = 0.5f * (lo + hi);
        if ((residual(mid) > 0.0f) == (equalising > 0.0f))
            hi = mid;
        else
            lo = mid;
    }
    return 0.5f * (lo + hi);
}

// What the friction circle leaves to the forward force beside a sideways force `fy`.
float PhysicsWheel::ForwardCap(float fy) const
{
    const WheelSettings& s = settings;
    const float capX = s.forwardFriction.Peak() * std::max(s.forwardFriction.stiffness, 0.0f) * mLoad;
    const float capY = s.sidewaysFriction.Peak() * std::max(s.sidewaysFriction.stiffness, 0.0f) * mLoad;
    if (capY <= 0.0f) return capX;
    const float share = fy / capY;
    return capX * std::sqrt(std::max(0.0f, 1.0f - share * share));
}

// Spins the wheel under motor, brake and tyre force (at most `cap`, the friction circle's share
// left to the forward direction) and returns the force the tyre passes on. `vf` is the contact's
// forward speed and `invMf` the inverse effective mass along it.
float PhysicsWheel::SpinUnderTyreForce(float cap, float vf, float invMf, float dt)
{
    const float radius = std::max(settings.radius, 1e-3f);
    const float inertia = std::max(settings.spinInertia, 1e-4f);
    const float brakeDelta = std::max(brakeTorque, 0.0f) * dt / inertia;
    const float driven = mOmega + motorTorque * dt / inertia;
    if (std::fabs(driven) > brakeDelta)
    {
        const float braked = driven - std::copysign(brakeDelta, driven);
        const float fx = ImplicitTyreForce(braked, vf, invMf, cap, dt);
        const float omega = braked - fx * radius * dt / inertia;
        // A brake turns the wheel no further than to a standstill.
        if (brakeDelta == 0.0f || omega * driven > 0.0f)
        {
            mOmega = omega;
            return fx;
        }
    }
    // The brake holds the wheel: the sliding tyre may stop the body, the wheel does not spin up.
    const float v0 = std::max(settings.slipSpeedFloor, 1e-3f);
    const float maxLocked = std::fabs(vf) / (invMf * dt);
    const float fxLocked =
        std::clamp(ForwardForce(-vf / std::max(std::fabs(vf), v0), cap), -maxLocked, maxLocked);
    const float omegaLocked = mOmega + (motorTorque - fxLocked * radius) * dt / inertia;
    mOmega =
        std::fabs(omegaLocked) <= brakeDelta ? 0.0f : omegaLocked - std::copysign(brakeDelta, omegaLocked);
    return fxLocked;
}

// The curves' forces for the slips at this wheel's load, capped together at the friction circle
// (normalised by each curve's own peak).
void PhysicsWheel::TyreForces(float forwardSlip, float sidewaysSlip, float& fx, float& fy) const
{
    const WheelSettings& s = settings;
    const float kF = std::max(s.forwardFriction.stiffness, 0.0f);
    const float kS = std::max(s.sidewaysFriction.stiffness, 0.0f);
    fx = s.forwardFriction.Evaluate(forwardSlip) * kF * mLoad;
    fy = -s.sidewaysFriction.Evaluate(sidewaysSlip) * kS * mLoad;
    const float capX = s.forwardFriction.Peak() * kF * mLoad;
    const float capY = s.sidewaysFriction.Peak() * kS * mLoad;
    if (capX <= 0.0f || capY <= 0.0f) return;
    const float e = (fx / capX) * (fx / capX) + (fy / capY) * (fy / capY);
    if (e <= 1.0f) return;
    const float scale = 1.0f / std::sqrt(e);
    fx *= scale;
    fy *= scale;
}

} // namespace eng
