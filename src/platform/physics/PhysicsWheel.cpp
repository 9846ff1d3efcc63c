#include "platform/physics/PhysicsWheel.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

constexpr float kTwoPi = 6.28318530717959f;
// Share of the remaining penetration a bump stop removes per step, on top of stopping the
// closing speed; cancelling the speed alone lets a fast landing sink through thin ground.
constexpr float kBumpStopPushOut = 0.2f;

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
    return mOmega * 60.0f / kTwoPi;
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

// The wheel pass of one body, run before the Bullet step. Suspension impulses of all wheels come
// from the body's state before any of them acts and are applied together; tyre friction then
// acts wheel by wheel, each seeing the velocity the previous one left.
void PhysicsWorld::StepWheels(PhysicsBody& body, float dt)
{
    btRigidBody& rb = *body.mBody;
    const bool apply = !body.mKinematic;
    const Pose bodyPose = body.GetPose();
    const float g = glm::length(mGravity);
    RaycastFilter filter;
    filter.hitTriggers = false;
    filter.ignoreBody = &body;

    for (PhysicsWheel* w : body.mWheels)
    {
        const WheelSettings& s = w->settings;
        const float d = std::max(s.suspensionDistance, 0.0f);
        const float radius = std::max(s.radius, 1e-3f);
        w->mGrounded = false;
        w->mLoad = 0.0f;
        w->mSuspensionImpulse = 0.0f;
        w->mGroundBody = nullptr;
        w->mExtension = d;
        if (!w->mEnabled) continue;
        const Pose mount = bodyPose * w->mMount;
        const Vec3 up = mount.rotation * Vec3(0.0f, 1.0f, 0.0f);
        const Vec3 vMount = body.PointVelocity(mount.position);
        // Start above the mount by at least this step's descent so a fast fall cannot carry the
        // wheel past the ground between two casts.
        const float lift = radius + std::max(0.0f, -glm::dot(vMount, up)) * dt;
        filter.layerMask = LayerCollisionMask(w->mLayer);
        PhysicsRayHit h;
        if (!Raycast(mount.position + up * lift, -up, lift + d + radius, filter, h)) continue;
        const float x = h.distance - lift - radius; // extension below the mount, < 0 past the stop
        const Vec3 vGround = h.body ? h.body->PointVelocity(h.point) : Vec3(0.0f);
        const float travelSpeed = glm::dot(vMount - vGround, up); // > 0 while extending
        const float xt = d * (1.0f - std::clamp(s.targetPosition, 0.0f, 1.0f));
        const float xc = std::clamp(x, 0.0f, d);
        const float force = std::max(0.0f, s.spring * (xt - xc) - s.damper * travelSpeed);
        w->mExtension = xc;
        w->mGrounded = true;
        w->mGroundBody = h.body;
        w->mSuspensionImpulse = force * dt;
        w->mPenetration = std::max(0.0f, -x);
        w->mLoad = force + std::max(s.mass, 0.0f) * g;
        w->mMountPoint = mount.position;
        w->mUp = up;
        w->mHit.point = h.point;
        w->mHit.normal = h.normal;
        w->mHit.collider = h.collider;
        w->mHit.force = w->mLoad;
    }

    const btVector3 com = rb.getCenterOfMassPosition();
    const auto push = [&](PhysicsWheel* w, const btVector3& j)
    {
        rb.applyImpulse(j, ToBt(w->mMountPoint) - com);
        if (PhysicsBody* gb = w->mGroundBody; gb && !gb->mKinematic)
        {
            gb->mBody->activate(true);
            gb->mBody->applyImpulse(-j, ToBt(w->mHit.point) - gb->mBody->getCenterOfMassPosition());
        }
    };
    if (apply)
    {
        for (PhysicsWheel* w : body.mWheels)
            if (w->mGrounded) push(w, ToBt(w->mUp * w->mSuspensionImpulse));
        // Bump stops, one after the other so that two wheels hitting together do not both
        // cancel the same closing speed: each brings its mount to a small separating speed.
        for (PhysicsWheel* w : body.mWheels)
        {
            if (!w->mGrounded || w->mPenetration <= 0.0f) continue;
            const Vec3 vGround = w->mGroundBody ? w->mGroundBody->PointVelocity(w->mHit.point) : Vec3(0.0f);
            const float vNow = glm::dot(body.PointVelocity(w->mMountPoint) - vGround, w->mUp);
            const float target = kBumpStopPushOut * w->mPenetration / dt;
            if (vNow >= target) continue;
            const float meff = 1.0f / rb.computeImpulseDenominator(ToBt(w->mMountPoint), ToBt(w->mUp));
            const float j = meff * (target - vNow);
            push(w, ToBt(w->mUp * j));
            w->mLoad += j / dt;
            w->mHit.force = w->mLoad;
        }
    }

    for (PhysicsWheel* w : body.mWheels)
    {
        const WheelSettings& s = w->settings;
        const float radius = std::max(s.radius, 1e-3f);
        const float inertia = std::max(s.spinInertia, 1e-4f);
        if (!w->mGrounded)
        {
            w->mOmega = FreeSpin(w->mOmega, w->motorTorque, w->brakeTorque, inertia, dt);
            continue;
        }
        const Vec3 n = w->mHit.normal;
        const Quat wheelRot = bodyPose.rotation * w->mMount.rotation * SteerRotation(w->steerAngle);
        Vec3 fwd = wheelRot * Vec3(0.0f, 0.0f, 1.0f);
        fwd -= n * glm::dot(fwd, n);
        const float fl = glm::length(fwd);
        if (fl < 1e-4f)
        {
            // Wheel standing on its tread's edge against a wall: no rolling direction.
            w->mOmega = FreeSpin(w->mOmega, w->motorTorque, w->brakeTorque, inertia, dt);
            continue;
        }
        fwd /= fl;
        const Vec3 side = glm::cross(n, fwd);
        const Vec3 comV = FromBt(com);
        const Vec3 p =
            w->mHit.point + n * (std::clamp(s.forceLift, 0.0f, 1.0f) * glm::dot(comV - w->mHit.point, n));
        PhysicsBody* gb = w->mGroundBody && !w->mGroundBody->mKinematic ? w->mGroundBody : nullptr;
        const Vec3 vGround = w->mGroundBody ? w->mGroundBody->PointVelocity(p) : Vec3(0.0f);
        const Vec3 v = body.PointVelocity(p) - vGround;
        const float vf = glm::dot(v, fwd);
        const float vs = glm::dot(v, side);
        const float wr = w->mOmega * radius;
        const float v0 = std::max(s.slipSpeedFloor, 1e-3f);
        const float slipF = (wr - vf) / std::max({std::fabs(wr), std::fabs(vf), v0});
        const float slipS = vs / std::max(std::fabs(vf), v0);

        const float load = w->mLoad;
        const float kF = std::max(s.forwardFriction.stiffness, 0.0f);
        const float kS = std::max(s.sidewaysFriction.stiffness, 0.0f);
        float fx = s.forwardFriction.Evaluate(slipF) * kF * load;
        float fy = -s.sidewaysFriction.Evaluate(slipS) * kS * load;
        // Friction circle, normalised by each curve's own peak.
        const float capX = s.forwardFriction.Peak() * kF * load;
        const float capY = s.sidewaysFriction.Peak() * kS * load;
        if (capX > 0.0f && capY > 0.0f)
        {
            const float e = (fx / capX) * (fx / capX) + (fy / capY) * (fy / capY);
            if (e > 1.0f)
            {
                const float scale = 1.0f / std::sqrt(e);
                fx *= scale;
                fy *= scale;
            }
        }

        float invMf = rb.computeImpulseDenominator(ToBt(p), ToBt(fwd));
        float invMs = rb.computeImpulseDenominator(ToBt(p), ToBt(side));
        if (gb)
        {
            invMf += gb->mBody->computeImpulseDenominator(ToBt(p), ToBt(fwd));
            invMs += gb->mBody->computeImpulseDenominator(ToBt(p), ToBt(side));
        }
        // Never more than what stops the sliding in this step.
        const float maxFy = std::fabs(vs) / (invMs * dt);
        fy = std::clamp(fy, -maxFy, maxFy);
        const float maxFxFree = std::fabs(wr - vf) / (dt * (invMf + radius * radius / inertia));
        const float fxFree = std::clamp(fx, -maxFxFree, maxFxFree);
        const float brakeDelta = std::max(w->brakeTorque, 0.0f) * dt / inertia;
        const float omegaFree = w->mOmega + (w->motorTorque - fxFree * radius) * dt / inertia;
        float fxUsed = fxFree;
        float omegaNew;
        if (std::fabs(omegaFree) <= brakeDelta)
        {
            // The brake holds the wheel: the tyre may stop the body, the wheel does not spin up.
            const float maxLocked = std::fabs(vf) / (invMf * dt);
            const float fxLocked = std::clamp(fx, -maxLocked, maxLocked);
            const float omegaLocked = w->mOmega + (w->motorTorque - fxLocked * radius) * dt / inertia;
            if (std::fabs(omegaLocked) <= brakeDelta) fxUsed = fxLocked;
            omegaNew = 0.0f;
        }
        else
            omegaNew = omegaFree - std::copysign(brakeDelta, omegaFree);
        w->mOmega = omegaNew;

        w->mHit.forwardDir = fwd;
        w->mHit.sidewaysDir = side;
        w->mHit.forwardSlip = slipF;
        w->mHit.sidewaysSlip = slipS;
        if (!apply) continue;
        const btVector3 j = ToBt((fwd * fxUsed + side * fy) * dt);
        rb.applyImpulse(j, ToBt(p) - com);
        if (gb)
        {
            gb->mBody->activate(true);
            gb->mBody->applyImpulse(-j, ToBt(p) - gb->mBody->getCenterOfMassPosition());
        }
    }
}

} // namespace eng
