/*
 * Wraps a Bullet rigid body whose solid colliders form one compound shape. Bullet places a body by
 * its centre of mass, so poses are converted with mCom on the way in and out. Forces, torques,
 * moves and a new centre of mass are only stored when asked for; PreStep applies them once per
 * step in a fixed order and clears them. Changes of mass, gravity or kinematic state go through
 * ApplyMassProperties, and changes of the solid set through RebuildShape, which ends in it.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng
{

namespace
{

// Inertia of a solid shape about its own centre and in its own axes; ComputeAutoMassProperties
// turns and shifts it into the body. A mesh contributes nothing.
glm::mat3 ShapeInertia(const ColliderDesc& d, float mass)
{
    switch (d.shape)
    {
    case ColliderShape::Box:
    {
        const Vec3 s = glm::abs(d.size);
        // Mass 12 and size (1, 2, 3) give 13, 10 and 5.
        return glm::mat3(mass / 12.0f * (s.y * s.y + s.z * s.z), 0, 0, 0,
                         mass / 12.0f * (s.x * s.x + s.z * s.z), 0, 0, 0,
                         mass / 12.0f * (s.x * s.x + s.y * s.y));
    }
    case ColliderShape::Sphere:
        return glm::mat3(0.4f * mass * d.radius * d.radius);
    case ColliderShape::Capsule:
    {
        // Treated as a solid cylinder of the full length: close enough for a moment of inertia.
        const float r2 = d.radius * d.radius;
        // A height below the diameter counts as a sphere: radius 0.5 and height 0.6 give a length
        // of 1.
        const float len = std::max(d.height, 2.0f * d.radius);
        Vec3 diag(mass * (3.0f * r2 + len * len) / 12.0f);
        diag[std::clamp(d.axis, 0, 2)] = 0.5f * mass * r2;
        return glm::mat3(diag.x, 0, 0, 0, diag.y, 0, 0, 0, diag.z);
    }
    case ColliderShape::Mesh:
        break;
    }
    return glm::mat3(0.0f);
}

float ShapeVolume(const ColliderDesc& d)
{
    switch (d.shape)
    {
    case ColliderShape::Box:
    {
        const Vec3 s = glm::abs(d.size);
        return s.x * s.y * s.z;
    }
    case ColliderShape::Sphere:
        return 4.0f / 3.0f * Mathf::PI * d.radius * d.radius * d.radius;
    case ColliderShape::Capsule:
    {
        // The two caps make up one sphere, so only the part between them is a cylinder: radius 0.5
        // and height 2 leave 1, for a volume of about 1.31.
        const float cyl = std::max(d.height - 2.0f * d.radius, 0.0f);
        return Mathf::PI * d.radius * d.radius * cyl +
               4.0f / 3.0f * Mathf::PI * d.radius * d.radius * d.radius;
    }
    case ColliderShape::Mesh:
        break;
    }
    return 0.0f;
}

// Half the chord through the centre of a collider along the unit direction `u` (collider space):
// how far a wall must reach past the centre before it sits deeper than the middle of the shape.
float HalfChord(const ColliderDesc& d, const Vec3& u)
{
    switch (d.shape)
    {
    case ColliderShape::Box:
    {
        // A ray from the centre leaves through the face it reaches first, hence the minimum. Size
        // (2, 4, 6) along (0.6, 0.8, 0) gives min(1.67, 2.5) = 1.67. Axes the ray hardly moves
        // along are skipped to avoid dividing by almost zero.
        float t = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i)
            if (std::fabs(u[i]) > 1e-6f) t = std::min(t, 0.5f * std::fabs(d.size[i]) / std::fabs(u[i]));
        return t;
    }
    case ColliderShape::Sphere:
        return d.radius;
    case ColliderShape::Capsule:
        // Along its own axis the capsule reaches its half height; any other way at least its radius.
        return std::fabs(u[std::clamp(d.axis, 0, 2)]) > 0.9999f ? 0.5f * d.height : d.radius;
    case ColliderShape::Mesh:
        break;
    }
    return 0.0f;
}

} // namespace

PhysicsBody::~PhysicsBody()
{
    // Runs while the Bullet body still exists, since members are destroyed only after this.
    ReleaseJoints();
}

Vec3 PhysicsBody::SolidDepth() const
{
    // The shallowest collider decides on each body axis. With no solid collider the result stays
    // at the float maximum, so RebuildShape asks only when there is one.
    Vec3 depth(std::numeric_limits<float>::max());
    for (const PhysicsCollider* c : mSolid)
        for (int axis = 0; axis < 3; ++axis)
        {
            Vec3 u(0.0f);
            u[axis] = 1.0f;
            // The inverse rotation takes the body axis into collider space: a box of size (1, 1,
            // 4) turned 90 degrees about y is 2 deep along the body's x.
            depth[axis] =
                std::min(depth[axis], HalfChord(c->Desc(), glm::inverse(c->LocalPose().rotation) * u));
        }
    return depth;
}

// Both arguments come in holding the current values; an explicit centre of mass is left as passed,
// and the inertia is then worked out about that centre.
void PhysicsBody::ComputeAutoMassProperties(Vec3& com, Vec3& inertia) const
{
    float total = 0.0f;
    Vec3 centre(0.0f);
    for (const PhysicsCollider* c : mSolid)
    {
        const float v = ShapeVolume(c->Desc());
        total += v;
        centre += v * c->LocalPose().position;
    }
    // Uniform density is assumed, so volume stands in for mass: volumes 1 and 3 at x = 0 and x = 4
    // put the centre at x = 3.
    if (!mComExplicit) com = total > 0.0f ? centre / total : Vec3(0.0f);
    if (mInertiaExplicit)
    {
        inertia = mInertia;
        return;
    }
    // Without volume there is nothing to share the mass by, and the division further down would
    // fail.
    if (total <= 0.0f)
    {
        inertia = Vec3(mMass / 6.0f); // a unit cube of the body's mass
        return;
    }
    glm::mat3 sum(0.0f);
    for (const PhysicsCollider* c : mSolid)
    {
        // Each collider takes a share of the body's mass equal to its share of the volume.
        const float m = mMass * ShapeVolume(c->Desc()) / total;
        const glm::mat3 r = glm::mat3_cast(c->LocalPose().rotation);
        const Vec3 d = c->LocalPose().position - com;
        // Turns the shape's inertia into body axes, then moves it to the body's centre by the
        // parallel axis theorem: 2 units of mass at (3, 0, 0) add 18 about y and z and nothing
        // about x.
        sum += r * ShapeInertia(c->Desc(), m) * glm::transpose(r) +
               m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    // Only the diagonal is kept, as Bullet stores inertia along the body's axes. The floor matters
    // because Bullet reads a zero as an axis that cannot turn.
    inertia = glm::max(Vec3(sum[0][0], sum[1][1], sum[2][2]), Vec3(1e-6f));
}

void PhysicsBody::RebuildShape()
{
    // The body stays in the Bullet world while its compound changes: its contact pairs survive,
    // so a trigger it sits in sees no exit and re-entry.
    const Pose pose = GetPose();
    Vec3 com = mCom;
    Vec3 inertia = mInertia;
    ComputeAutoMassProperties(com, inertia);

    while (mCompound->getNumChildShapes() > 0)
        mCompound->removeChildShapeByIndex(mCompound->getNumChildShapes() - 1);
    // The pose had to be read before this line, because GetPose subtracts mCom.
    mCom = com;
    mInertia = inertia;
    for (PhysicsCollider* c : mSolid)
    {
        // The compound's origin is the centre of mass, so children are placed relative to it.
        const Pose child{c->LocalPose().position - mCom, c->LocalPose().rotation};
        mCompound->addChildShape(ToBt(child), c->BulletShape(PhysicsKey()));
    }
    // Moves Bullet's origin to the new centre while the body's own frame stays where it was. The
    // interpolation pose follows, so the shift is not taken for motion.
    const btTransform t = ToBt(Pose{pose.position + pose.rotation * mCom, pose.rotation});
    mBody->setWorldTransform(t);
    mBody->setInterpolationWorldTransform(t);

    // Fast motion is swept with a sphere inside the shape's smallest extent, around the centre
    // of its bounds (the centre of mass may lie outside the shape). Bullet's own swept-sphere
    // motion clamping skips compound shapes, so the world does this itself after each step.
    if (mSolid.empty())
        mSweepRadius = 0.0f;
    else
    {
        btVector3 lo, hi;
        mCompound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = (hi - lo) * 0.5f;
        mSweepCentre = FromBt((hi + lo) * 0.5f);
        // Half extents (1, 0.5, 2) give a radius of 0.2; the floor keeps a paper-thin shape from
        // ending up with none.
        mSweepRadius = 0.4f * std::max(std::min({ext.x(), ext.y(), ext.z()}), 0.005f);
        // What is left of the depth on each axis after the sphere's radius, but never less than
        // that radius: a depth of 0.5 with radius 0.2 leaves 0.3.
        mSweepFreeMotion = glm::max(SolidDepth() - Vec3(mSweepRadius), Vec3(mSweepRadius));
    }

    ApplyMassProperties();
    // A body already in the world needs its broadphase bounds refreshed for the new shape; a
    // simulated one outside it joins here, now that it has a shape and mass.
    if (mInWorld)
        mWorld->BulletWorld(PhysicsKey()).updateSingleAabb(mBody.get());
    else if (mSimulated)
    {
        mWorld->BulletWorld(PhysicsKey()).addRigidBody(mBody.get(), 1, -1);
        mInWorld = true;
    }
}

// Pushes the stored mass, inertia, gravity, freezes and sleep rule to Bullet. It can be called
// again at any time, in or out of the world, and derives everything from the members.
void PhysicsBody::ApplyMassProperties()
{
    btRigidBody& b = *mBody;
    if (mKinematic)
    {
        // Inverse mass zero, but never flagged static: Bullet keeps static bodies out of its
        // integration list, and the body may turn dynamic again later.
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    else
    {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(mMass, ToBt(mInertia));
        if (mFreezeRoll)
        {
            // A zero inverse inertia about the local z axis means no torque can roll the body.
            // setMassProps has just overwritten the inverse, so the freeze must be put back after
            // it and before updateInertiaTensor carries it into world axes.
            btVector3 inv = b.getInvInertiaDiagLocal();
            inv.setZ(0.0f);
            b.setInvInertiaDiagLocal(inv);
        }
    }
    b.updateInertiaTensor();
    if (mUseGravity && !mKinematic)
    {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(mWorld->Gravity()));
    }
    else
    {
        // The flag keeps Bullet's world from writing its own gravity into the body when it is
        // added or when the world's gravity changes.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    ApplyFactors();
    ApplyActivation();
}

void PhysicsBody::ApplyFactors()
{
    const uint32_t c = mConstraints;
    // A factor of 0 cancels what the solver would add along that world axis; 1 leaves it alone.
    mBody->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.0f : 1.0f,
                                     (c & kFreezePositionY) ? 0.0f : 1.0f,
                                     (c & kFreezePositionZ) ? 0.0f : 1.0f));
    mBody->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.0f : 1.0f,
                                      (c & kFreezeRotationY) ? 0.0f : 1.0f,
                                      (c & kFreezeRotationZ) ? 0.0f : 1.0f));
}

void PhysicsBody::ApplyActivation()
{
    // Kinematic bodies must stay awake to meet static triggers; wheeled bodies get forces from
    // their wheels every step, which Bullet's sleeping would ignore.
    if (mKinematic || !mWheels.empty())
        mBody->forceActivationState(DISABLE_DEACTIVATION);
    else if (mBody->getActivationState() == DISABLE_DEACTIVATION)
        mBody->forceActivationState(ACTIVE_TAG);
    // Restarts the sleep timer. A body set to DISABLE_DEACTIVATION keeps that state, which Bullet
    // lets only forceActivationState replace; hence the forced calls above.
    mBody->activate(true);
}

void PhysicsBody::SetSimulated(bool simulated)
{
    if (simulated == mSimulated) return;
    if (!simulated && !mJoints.empty())
    {
        // Once while it is held: a caller may ask again every step (an agent beyond its radius).
        if (!mToldHeld)
            Log::Warning("Physics body " + std::to_string(mId) + " is held by joints; it stays simulated");
        mToldHeld = true;
        return;
    }
    mSimulated = simulated;
    btDiscreteDynamicsWorld& world = mWorld->BulletWorld(PhysicsKey());
    if (!simulated)
    {
        // Bullet keeps the body and its shape; only its place in the broadphase goes.
        if (mInWorld) world.removeRigidBody(mBody.get());
        mInWorld = false;
        for (PhysicsCollider* trigger : mTriggers)
            mWorld->RemoveStandalone(PhysicsKey(), trigger);
        // A move asked for before the body left must not carry it off when it returns.
        mHasMovePosition = mHasMoveRotation = false;
        return;
    }
    // Has to come before the body is added: Bullet decides from its flags whether to integrate it
    // and whether to give it the world's gravity.
    ApplyMassProperties();
    world.addRigidBody(mBody.get(), 1, -1);
    mInWorld = true;
    // Disabled triggers were taken out with the others but do not come back.
    for (PhysicsCollider* trigger : mTriggers)
        if (trigger->Enabled()) mWorld->AddStandalone(PhysicsKey(), trigger);
    Wake();
}

void PhysicsBody::Wake()
{
    if (!mKinematic) mBody->activate(true);
}

void PhysicsBody::Readd()
{
    // Outside the world there are no pairs to renew; they will be created under the current layer
    // when the body is added.
    if (!mInWorld)
    {
        ApplyMassProperties();
        return;
    }
    // Bullet filters pairs only when they are created; leaving and re-entering the world
    // re-applies the layer matrix.
    mWorld->BulletWorld(PhysicsKey()).removeRigidBody(mBody.get());
    ApplyMassProperties();
    mWorld->BulletWorld(PhysicsKey()).addRigidBody(mBody.get(), 1, -1);
}

void PhysicsBody::SetMass(float mass)
{
    // Written as a negated comparison so that NaN is refused as well. The stored mass thus stays
    // positive, which the division below relies on.
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        Log::Warning("Rigidbody mass must be positive; keeping " + std::to_string(mMass));
        return;
    }
    if (mass == mMass) return;
    // Inertia is proportional to mass, so going from 2 to 6 triples it and no rebuild is needed.
    // An explicit tensor is kept as given.
    if (!mInertiaExplicit) mInertia *= mass / mMass;
    mMass = mass;
    ApplyMassProperties();
}

void PhysicsBody::SetDrag(float drag)
{
    mDrag = std::max(drag, 0.0f);
}

void PhysicsBody::SetAirDrag(float drag)
{
    mAirDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

void PhysicsBody::SetAngularDrag(float drag)
{
    mAngularDrag = std::max(drag, 0.0f);
}

void PhysicsBody::SetSleepThresholds(float linear, float angular)
{
    mBody->setSleepingThresholds(std::max(linear, 0.0f), std::max(angular, 0.0f));
}

void PhysicsBody::SetUseGravity(bool use)
{
    if (use == mUseGravity) return;
    mUseGravity = use;
    ApplyMassProperties();
}

void PhysicsBody::SetKinematic(bool kinematic)
{
    if (kinematic == mKinematic) return;
    mKinematic = kinematic;
    // A target set under the old mode would be carried out by the rules of the new one.
    mHasMovePosition = mHasMoveRotation = false;
    // Switched in place, without leaving the world, so current trigger pairs carry on.
    ApplyMassProperties();
    // Bullet gives a kinematic body a velocity from its movement; clearing it makes the body start
    // its dynamic life at rest.
    if (!kinematic)
    {
        mBody->setLinearVelocity(btVector3(0, 0, 0));
        mBody->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void PhysicsBody::SetLayer(int layer)
{
    layer = std::clamp(layer, 0, kLayerCount - 1);
    if (layer == mLayer) return;
    mLayer = layer;
    Readd();
}

Vec3 PhysicsBody::Velocity() const
{
    return FromBt(mBody->getLinearVelocity());
}

void PhysicsBody::SetVelocity(const Vec3& v)
{
    if (mKinematic) return;
    // The factor removes the parts along frozen axes, which a direct write would otherwise bring
    // in.
    mBody->setLinearVelocity(ToBt(v) * mBody->getLinearFactor());
    Wake();
}

Vec3 PhysicsBody::AngularVelocity() const
{
    return FromBt(mBody->getAngularVelocity());
}

void PhysicsBody::SetAngularVelocity(const Vec3& w)
{
    if (mKinematic) return;
    mBody->setAngularVelocity(ToBt(w) * mBody->getAngularFactor());
    RemoveRollSpin();
    Wake();
}

Vec3 PhysicsBody::PointVelocity(const Vec3& worldPoint) const
{
    // Bullet wants the offset from the centre of mass in world axes, not a point in the body's
    // frame.
    return FromBt(mBody->getVelocityInLocalPoint(ToBt(worldPoint) - mBody->getCenterOfMassPosition()));
}

Vec3 PhysicsBody::CenterOfMass() const
{
    // Callers see the new centre at once, though Bullet's body takes it over only in PreStep.
    return mComPending ? mPendingCom : mCom;
}

void PhysicsBody::SetCenterOfMass(const Vec3& local)
{
    mComExplicit = true;
    if (local == CenterOfMass()) return;
    mPendingCom = local;
    // Going back to the centre in force cancels the change: with mCom at 0, asking for y = 1 and
    // then 0 leaves nothing pending.
    mComPending = local != mCom;
}

void PhysicsBody::ResetCenterOfMass()
{
    mComExplicit = false;
    mComPending = false;
    // Unlike setting a centre, this takes effect at once, recomputed from the colliders.
    RebuildShape();
}

Vec3 PhysicsBody::WorldCenterOfMass() const
{
    const Pose p = GetPose();
    return p.TransformPoint(CenterOfMass());
}

void PhysicsBody::SetInertiaTensor(const Vec3& diagonal)
{
    mInertiaExplicit = true;
    // The floor keeps a zero from locking an axis. From now on rebuilds and mass changes leave
    // this tensor alone.
    mInertia = glm::max(diagonal, Vec3(1e-6f));
    ApplyMassProperties();
}

void PhysicsBody::ApplyComChange(const Vec3& newCom)
{
    // Shift the compound's children so the body frame stays where it is in the world; the
    // inertia about the new centre is kept as it was, as is the roll freeze.
    const Pose pose = GetPose();
    const Vec3 shift = newCom - mCom;
    for (int i = 0; i < mCompound->getNumChildShapes(); ++i)
    {
        btTransform t = mCompound->getChildTransform(i);
        t.setOrigin(t.getOrigin() - ToBt(shift));
        // False puts off the bounds update, which is done once after the loop instead of per
        // child.
        mCompound->updateChildTransform(i, t, false);
    }
    mCompound->recalculateLocalAabb();
    // The sweep centre is measured from the centre of mass, so it moves the opposite way to stay
    // at the same place in the shape.
    mSweepCentre -= shift;
    mCom = newCom;
    const btTransform t = ToBt(Pose{pose.position + pose.rotation * mCom, pose.rotation});
    const btVector3 w = mBody->getAngularVelocity();
    const btVector3 vOld = mBody->getLinearVelocity();
    // The material's velocity is unchanged; the new centre moves with it.
    const btVector3 v = vOld + w.cross(t.getOrigin() - mBody->getCenterOfMassPosition());
    // Only now, as the velocity above needs the old centre: a spin of 2 about y with the centre
    // moved 1 along z adds 2 along x.
    mBody->setWorldTransform(t);
    mBody->setInterpolationWorldTransform(t);
    if (!mKinematic) mBody->setLinearVelocity(v);
    if (mInWorld) mWorld->BulletWorld(PhysicsKey()).updateSingleAabb(mBody.get());
}

Pose PhysicsBody::GetPose() const
{
    const btTransform& t = mBody->getWorldTransform();
    const Quat r = FromBt(t.getRotation());
    // Undoes the offset that SetPose adds: Bullet's origin is the centre of mass, the engine's is
    // the body frame.
    return Pose{FromBt(t.getOrigin()) - r * mCom, r};
}

void PhysicsBody::SetPose(const Pose& pose)
{
    const Quat r = glm::normalize(pose.rotation);
    const btTransform t = ToBt(Pose{pose.position + r * mCom, r});
    mBody->setWorldTransform(t);
    // The body is placed, not moved: with both poses equal, Bullet sees no motion to derive a
    // velocity from.
    mBody->setInterpolationWorldTransform(t);
    mBody->updateInertiaTensor();
    if (mInWorld) mWorld->BulletWorld(PhysicsKey()).updateSingleAabb(mBody.get());
    // Triggers are separate objects in the world, so they do not follow the compound by
    // themselves.
    for (PhysicsCollider* trig : mTriggers)
        mWorld->PlaceStandalone(PhysicsKey(), trig);
    Wake();
}

void PhysicsBody::SetPosition(const Vec3& p)
{
    SetPose(Pose{p, Rotation()});
}

void PhysicsBody::SetRotation(const Quat& q)
{
    SetPose(Pose{Position(), q});
}

void PhysicsBody::MovePosition(const Vec3& p)
{
    // Only the last target before a step counts; PreStep carries it out.
    mHasMovePosition = true;
    mMovePosition = p;
}

void PhysicsBody::MoveRotation(const Quat& q)
{
    mHasMoveRotation = true;
    mMoveRotation = glm::normalize(q);
}

void PhysicsBody::AddForce(const Vec3& force, ForceMode mode, bool relative)
{
    const Vec3 f = relative ? Rotation() * force : force;
    switch (mode)
    {
    case ForceMode::Force:
        mPendingForce += f;
        break;
    case ForceMode::Acceleration:
        // Scaling by mass lets one sum serve both modes. With mass 2, an acceleration of 3 adds 6;
        // over a step of 0.02 that is an impulse of 0.12 and a speed gain of 0.06.
        mPendingForce += f * mMass;
        break;
    case ForceMode::Impulse:
        mPendingImpulse += f;
        break;
    case ForceMode::VelocityChange:
        mPendingImpulse += f * mMass;
        break;
    }
    Wake();
}

void PhysicsBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode)
{
    // Mass-free modes are turned into their mass-scaled forms so the torque follows the force.
    Vec3 f = force;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
    {
        f *= mMass;
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    AddForce(f, mode, false);
    // The lever arm starts at the reported centre of mass, including a pending one, because
    // PreStep applies that before the forces. A force through the centre gives no torque.
    AddTorque(glm::cross(worldPoint - WorldCenterOfMass(), f), mode, false);
}

void PhysicsBody::AddTorque(const Vec3& torque, ForceMode mode, bool relative)
{
    const Vec3 t = relative ? Rotation() * torque : torque;
    switch (mode)
    {
    case ForceMode::Force:
        mPendingTorque += t;
        break;
    case ForceMode::Impulse:
        mPendingAngularImpulse += t;
        break;
    case ForceMode::Acceleration:
        // Mass-free torques keep sums of their own: resistance to turning differs by axis, so no
        // single factor turns them into torques. PreStep adds them straight to the angular
        // velocity.
        mPendingAngularAccel += t;
        break;
    case ForceMode::VelocityChange:
        mPendingAngularDelta += t;
        break;
    }
    Wake();
}

void PhysicsBody::SetConstraints(uint32_t constraints)
{
    constraints &= kFreezeAll;
    if (constraints == mConstraints) return;
    mConstraints = constraints;
    ApplyFactors();
    if (!mKinematic)
    {
        // The factors affect only later changes, so motion already present along a newly frozen
        // axis is taken out here.
        mBody->setLinearVelocity(mBody->getLinearVelocity() * mBody->getLinearFactor());
        mBody->setAngularVelocity(mBody->getAngularVelocity() * mBody->getAngularFactor());
    }
    Wake();
}

void PhysicsBody::SetFreezeRoll(bool freeze)
{
    if (freeze == mFreezeRoll) return;
    mFreezeRoll = freeze;
    ApplyMassProperties();
    RemoveRollSpin();
}

void PhysicsBody::RemoveRollSpin()
{
    if (!mFreezeRoll || mKinematic) return;
    // Column 2 is the body's z axis in world space; subtracting the spin along it leaves pitch and
    // yaw. With that axis at (0, 0, 1), a spin of (1, 0, 3) becomes (1, 0, 0).
    const btVector3 fwd = mBody->getWorldTransform().getBasis().getColumn(2);
    const btVector3 w = mBody->getAngularVelocity();
    mBody->setAngularVelocity(w - fwd * w.dot(fwd));
}

void PhysicsBody::PreStep(float dt)
{
    if (!mSimulated)
    {
        // Out of the world, what was asked of the body lapses with the step, as it would in it.
        mHasMovePosition = mHasMoveRotation = false;
        mPendingForce = mPendingImpulse = mPendingTorque = Vec3(0.0f);
        mPendingAngularImpulse = mPendingAngularAccel = mPendingAngularDelta = Vec3(0.0f);
        return;
    }
    // Comes before the moves, since the target transform below is built with mCom.
    if (mComPending)
    {
        mComPending = false;
        ApplyComChange(mPendingCom);
    }
    if (mHasMovePosition || mHasMoveRotation)
    {
        const Pose cur = GetPose();
        const Pose target{mHasMovePosition ? mMovePosition : cur.position,
                          mHasMoveRotation ? mMoveRotation : cur.rotation};
        mHasMovePosition = mHasMoveRotation = false;
        const btTransform t = ToBt(Pose{target.position + target.rotation * mCom, target.rotation});
        // A kinematic body keeps its previous interpolation pose, from which Bullet derives
        // the velocity that pushes what it meets; a dynamic body simply arrives there.
        mBody->setWorldTransform(t);
        if (!mKinematic) mBody->setInterpolationWorldTransform(t);
        mBody->updateInertiaTensor();
    }
    // Taken after the moves but before drag and forces, so these hold the state the step starts
    // from.
    mPreVelocity = Velocity();
    mPreAngularVelocity = AngularVelocity();
    mPreCom = FromBt(mBody->getCenterOfMassPosition());
    if (!mKinematic)
    {
        const btVector3 v0 = mBody->getLinearVelocity();
        // Dividing slows the body without ever reversing it, however large the drag or step. Drag
        // 1, air drag 0.1 and speed 10 over 0.1 s give 10 / 1.2, about 8.33.
        btVector3 v = v0 / (1.0f + (mDrag + mAirDrag * v0.length()) * dt);
        btVector3 w = mBody->getAngularVelocity() / (1.0f + mAngularDrag * dt);
        mBody->setLinearVelocity(v * mBody->getLinearFactor());
        mBody->setAngularVelocity(w * mBody->getAngularFactor());
        // Forces act for the length of the step, impulses in full, so only the former are scaled
        // by dt.
        const Vec3 linear = mPendingForce * dt + mPendingImpulse;
        const Vec3 angular = mPendingTorque * dt + mPendingAngularImpulse;
        if (linear != Vec3(0.0f)) mBody->applyCentralImpulse(ToBt(linear));
        if (angular != Vec3(0.0f)) mBody->applyTorqueImpulse(ToBt(angular));
        const Vec3 dw = mPendingAngularAccel * dt + mPendingAngularDelta;
        if (dw != Vec3(0.0f))
            mBody->setAngularVelocity(mBody->getAngularVelocity() + ToBt(dw) * mBody->getAngularFactor());
        // Last, because the torques and spin changes above may have brought roll back.
        RemoveRollSpin();
    }
    // Cleared for kinematic bodies too, so forces they ignored do not burst out when they turn
    // dynamic.
    mPendingForce = mPendingImpulse = mPendingTorque = Vec3(0.0f);
    mPendingAngularImpulse = mPendingAngularAccel = mPendingAngularDelta = Vec3(0.0f);
}

void PhysicsBody::ApplyImpulseNow(PhysicsKey, const Vec3& impulse, const Vec3& worldPoint)
{
    mBody->activate(true);
    // Changes the velocity at once, past the sums that PreStep collects.
    mBody->applyImpulse(ToBt(impulse), ToBt(worldPoint) - mBody->getCenterOfMassPosition());
}

float PhysicsBody::InverseMassAt(PhysicsKey, const Vec3& worldPoint, const Vec3& direction) const
{
    // Speed gained at the point along the direction per unit of impulse there, for a unit
    // direction. Through the centre of a body of mass 4 it is 0.25; off centre the turning adds to
    // it.
    return mBody->computeImpulseDenominator(ToBt(worldPoint), ToBt(direction));
}

Vec3 PhysicsBody::CentreOfMassNow(PhysicsKey) const
{
    // The centre Bullet uses right now, without a pending change, unlike WorldCenterOfMass.
    return FromBt(mBody->getCenterOfMassPosition());
}

void PhysicsBody::SetSolidEnabled(PhysicsKey, PhysicsCollider* collider, bool enabled)
{
    // Kept sorted by id, so the order of the compound's children does not depend on the order in
    // which colliders were enabled.
    if (enabled)
        mSolid.insert(std::upper_bound(mSolid.begin(), mSolid.end(), collider,
                                       [](const PhysicsCollider* a, const PhysicsCollider* b)
                                       { return a->Id() < b->Id(); }),
                      collider);
    else
        mSolid.erase(std::remove(mSolid.begin(), mSolid.end(), collider), mSolid.end());
    RebuildShape();
}

} // namespace eng
