/*
 * Keeps an object's transform and its physics body on one pose, and holds the settings a body is
 * built from. OnEnable creates the body, OnDisable destroys it, and in between the setters forward
 * to it. Around the fixed steps RestoreSteppedPose takes the blend off, PushPose carries script
 * moves to the body, PullPose brings the result back, FollowTransform lets kinematic bodies catch
 * up, and ShowBlendedPose sets what is drawn. They share mSyncedPose, the pose both sides last
 * agreed on: a transform that differs from it was moved from outside.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng
{

namespace
{

Pose PoseOf(const Transform* t)
{
    return Pose{t->position(), t->rotation()};
}

// Exact on purpose: the poses compared with the transform were read back from it, so any
// difference is a real move, however small. A rotation q and its negation count as different.
bool Same(const Pose& a, const Pose& b)
{
    return a.position == b.position && a.rotation == b.rotation;
}

} // namespace

Rigidbody::~Rigidbody()
{
    // mBody is still set here only if OnDisable did not release it. Find may return null when the
    // system has gone, and then the pointer is just dropped.
    if (mBody)
        if (PhysicsSystem* system = PhysicsSystem::Find())
        {
            system->World().DestroyBody(mBody);
            system->Remove(this);
        }
    mBody = nullptr;
}

void Rigidbody::OnEnable()
{
    PhysicsSystem& system = PhysicsSystem::Get();
    // Pose and layer are read afresh, so changes made while the object was inactive count.
    mDesc.pose = PoseOf(transform());
    mDesc.layer = gameObject()->layer();
    mBody = system.World().CreateBody(mDesc);
    mBody->userData = this;
    // Constraints, roll freeze, centre of mass and the simulated flag live outside mDesc, so each
    // new body needs them replayed. A new setting kept outside mDesc needs a line here too.
    mBody->SetConstraints(mConstraints);
    mBody->SetFreezeRoll(mFreezeRoll);
    // The flag tells a centre set to zero from one that was never set; in the latter case the body
    // keeps its own.
    if (mComSet) mBody->SetCenterOfMass(mCom);
    mBody->SetSimulated(mSimulated);
    // Starting equal, these keep the first PushPose from teleporting and the first blend from
    // starting at a pose left from an earlier activation.
    mSyncedPose = mPreviousStepPose = mDesc.pose;
    system.Add(this);
    // Colliders already live below this object now belong to it.
    system.RehomeColliders(transform());
}

void Rigidbody::OnDisable()
{
    PhysicsSystem* system = PhysicsSystem::Find();
    if (!system || !mBody) return;
    // Otherwise the transform would keep a blended pose, and the next OnEnable would build the
    // body there.
    RestoreSteppedPose();
    // Keep what a script may read back later, then hand the colliders to the next body up
    // (or to the static world) before the body goes.
    mDesc.mass = mBody->Mass();
    // body() must already return null while the colliders look for their new owner, yet the old
    // body has to exist until they have left it; hence the local copy.
    PhysicsBody* old = mBody;
    mBody = nullptr;
    system->RehomeColliders(transform());
    system->World().DestroyBody(old);
    system->Remove(this);
}

void Rigidbody::SetSimulated(bool simulated)
{
    if (simulated == mSimulated) return;
    mSimulated = simulated;
    if (!mBody) return;
    // From here on the transform alone may place the object, so it has to hold the true pose, not
    // the blend.
    RestoreSteppedPose();
    mBody->SetSimulated(simulated);
    mSimulated = mBody->Simulated(); // a body held by joints stays in
    if (!mSimulated) return;
    // The transform may have travelled far while the body was out. Resetting all three remembered
    // poses keeps that trip from being blended or taken for a script's move.
    const Pose now = PoseOf(transform());
    mBody->SetPose(now);
    mSyncedPose = mPreviousStepPose = mStepStartPose = now;
}

void Rigidbody::PushPose()
{
    if (!mBody || !mSimulated) return;
    if (gameObject()->layer() != mBody->Layer()) mBody->SetLayer(gameObject()->layer());
    const Pose now = PoseOf(transform());
    if (!Same(now, mSyncedPose))
    {
        mBody->SetPose(now);
        mSyncedPose = mPreviousStepPose = now; // a teleport is not blended across
    }
    // Taken after any teleport, so PullPose sees only what the step itself changed.
    mStepStartPose = mBody->GetPose();
}

void Rigidbody::FollowTransform()
{
    // PushPose does nothing to the pose if the step moved the body, because PullPose has just
    // synced the two. It teleports only when the transform has moved since, for instance with its
    // parent.
    if (mBody && mBody->IsKinematic()) PushPose();
}

void Rigidbody::SetInterpolate(bool interpolate)
{
    // Puts the stepped pose back at once, so switching off between steps does not leave the last
    // blend on show.
    RestoreSteppedPose();
    mInterpolate = interpolate;
}

void Rigidbody::RestoreSteppedPose()
{
    if (!mShowingBlend) return;
    mShowingBlend = false;
    // A script that moved the transform since keeps its move (PushPose teleports the body there).
    if (Same(PoseOf(transform()), mShownPose))
        transform()->SetPositionAndRotation(mSyncedPose.position, mSyncedPose.rotation);
}

void Rigidbody::ShowBlendedPose(float alpha)
{
    // Kinematic bodies are left out: they follow their transform, and a blend written there would
    // be read back as a move.
    if (!mInterpolate || !mBody || !mSimulated || mBody->IsKinematic()) return;
    const Pose now = PoseOf(transform());
    // A transform still holding an earlier blend would normally fail this test too, so
    // RestoreSteppedPose has to run before each new blend.
    if (!Same(now, mSyncedPose)) return; // moved by a script this frame: shown as it is
    const Pose& from = mPreviousStepPose;
    // Alpha 0 gives the older pose and 1 the latest: from x = 1 to x = 2, alpha 0.25 shows x =
    // 1.25.
    const Vec3 position = glm::mix(from.position, mSyncedPose.position, alpha);
    const Quat rotation = glm::slerp(from.rotation, mSyncedPose.rotation, alpha);
    transform()->SetPositionAndRotation(position, rotation);
    // Read back rather than stored as computed: RestoreSteppedPose compares exactly, and a
    // rounding in the transform would pass for a script's move.
    mShownPose = PoseOf(transform());
    mShowingBlend = true;
}

void Rigidbody::PullPose()
{
    if (!mBody || !mSimulated) return;
    // Shifted on each pull, so after two steps in one frame the blend runs from the first step's
    // result to the second's, not from the start of the frame.
    mPreviousStepPose = mSyncedPose;
    const Pose p = mBody->GetPose();
    // A kinematic body the step did not move keeps following its transform, which a dynamic
    // parent may just have moved (FollowTransform takes it there after every pull).
    if (mBody->IsKinematic() && Same(p, mStepStartPose)) return;
    transform()->SetPositionAndRotation(p.position, p.rotation);
    // Read back: the transform may round through its parent's space.
    mSyncedPose = PoseOf(transform());
}

float Rigidbody::mass() const
{
    return mBody ? mBody->Mass() : mDesc.mass;
}
// With a live body only the body takes the new mass; mDesc.mass catches up in OnDisable. Without
// one, zero and negative values are ignored and the old mass stays.
void Rigidbody::SetMass(float mass)
{
    if (mBody)
        mBody->SetMass(mass);
    else if (mass > 0.0f)
        mDesc.mass = mass;
}
void Rigidbody::SetSleepThresholds(float linear, float angular)
{
    // Written to mDesc as well as the body, so the thresholds outlast a disable and apply to the
    // next body. The drag, gravity and kinematic setters do the same.
    mDesc.sleepLinear = linear;
    mDesc.sleepAngular = angular;
    if (mBody) mBody->SetSleepThresholds(linear, angular);
}

float Rigidbody::drag() const
{
    return mBody ? mBody->Drag() : mDesc.drag;
}
void Rigidbody::SetDrag(float drag)
{
    mDesc.drag = drag;
    if (mBody) mBody->SetDrag(drag);
}
float Rigidbody::angularDrag() const
{
    return mBody ? mBody->AngularDrag() : mDesc.angularDrag;
}
void Rigidbody::SetAngularDrag(float drag)
{
    mDesc.angularDrag = drag;
    if (mBody) mBody->SetAngularDrag(drag);
}
float Rigidbody::airDrag() const
{
    return mBody ? mBody->AirDrag() : mDesc.airDrag;
}
void Rigidbody::SetAirDrag(float drag)
{
    mDesc.airDrag = drag;
    if (mBody) mBody->SetAirDrag(drag);
}
bool Rigidbody::useGravity() const
{
    return mDesc.useGravity;
}
void Rigidbody::SetUseGravity(bool use)
{
    mDesc.useGravity = use;
    if (mBody) mBody->SetUseGravity(use);
}
bool Rigidbody::isKinematic() const
{
    return mDesc.isKinematic;
}
void Rigidbody::SetIsKinematic(bool kinematic)
{
    mDesc.isKinematic = kinematic;
    if (mBody) mBody->SetKinematic(kinematic);
}
void Rigidbody::SetConstraints(uint32_t constraints)
{
    mConstraints = constraints;
    if (mBody) mBody->SetConstraints(constraints);
}
void Rigidbody::SetFreezeRoll(bool freeze)
{
    mFreezeRoll = freeze;
    if (mBody) mBody->SetFreezeRoll(freeze);
}

Vec3 Rigidbody::velocity() const
{
    // Velocities are not kept outside the body: with none they read as zero and writes are lost,
    // so set them after the object is active.
    return mBody ? mBody->Velocity() : Vec3(0.0f);
}
void Rigidbody::SetVelocity(const Vec3& v)
{
    if (mBody) mBody->SetVelocity(v);
}
Vec3 Rigidbody::angularVelocity() const
{
    return mBody ? mBody->AngularVelocity() : Vec3(0.0f);
}
void Rigidbody::SetAngularVelocity(const Vec3& w)
{
    if (mBody) mBody->SetAngularVelocity(w);
}
Vec3 Rigidbody::centerOfMass() const
{
    return mBody ? mBody->CenterOfMass() : mCom;
}
void Rigidbody::SetCenterOfMass(const Vec3& local)
{
    mComSet = true;
    mCom = local;
    if (mBody) mBody->SetCenterOfMass(local);
}
void Rigidbody::ResetCenterOfMass()
{
    mComSet = false;
    mCom = Vec3(0.0f);
    if (mBody) mBody->ResetCenterOfMass();
}
Vec3 Rigidbody::worldCenterOfMass() const
{
    // Without a body this uses the stored centre, which is zero, the object's origin, unless one
    // was set.
    return mBody ? mBody->WorldCenterOfMass() : transform()->TransformPoint(mCom);
}
Vec3 Rigidbody::position() const
{
    // The body's pose is the true one while the transform may show a blend. Out of the simulation
    // the roles turn round: the transform leads and the body's pose may be stale.
    return mBody && mSimulated ? mBody->Position() : transform()->position();
}
void Rigidbody::SetPosition(const Vec3& p)
{
    if (mBody) mBody->SetPosition(p);
    transform()->SetPosition(p);
    // Both sides were just moved, so recording the result stops PushPose from teleporting again
    // and leaves no earlier pose to blend from.
    mSyncedPose = mPreviousStepPose = PoseOf(transform());
}
Quat Rigidbody::rotation() const
{
    return mBody && mSimulated ? mBody->Rotation() : transform()->rotation();
}
void Rigidbody::SetRotation(const Quat& q)
{
    if (mBody) mBody->SetRotation(q);
    transform()->SetRotation(q);
    mSyncedPose = mPreviousStepPose = PoseOf(transform());
}
Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const
{
    return mBody ? mBody->PointVelocity(worldPoint) : Vec3(0.0f);
}

void Rigidbody::MovePosition(const Vec3& p)
{
    // Moves, forces and torques are not queued: without a body they are dropped silently.
    if (mBody) mBody->MovePosition(p);
}
void Rigidbody::MoveRotation(const Quat& q)
{
    if (mBody) mBody->MoveRotation(q);
}
void Rigidbody::AddForce(const Vec3& force, ForceMode mode)
{
    // The last argument picks the frame: false for world axes, true for the body's own, as the
    // relative variants pass.
    if (mBody) mBody->AddForce(force, mode, false);
}
void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode)
{
    if (mBody) mBody->AddForce(force, mode, true);
}
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode)
{
    if (mBody) mBody->AddTorque(torque, mode, false);
}
void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode)
{
    if (mBody) mBody->AddTorque(torque, mode, true);
}
void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode)
{
    if (mBody) mBody->AddForceAtPosition(force, worldPoint, mode);
}

void Rigidbody::Bind(Binder<Rigidbody>& b)
{
    using R = Rigidbody;
    // Going through the accessors lets a write reach the live body as well as the stored settings.
    // Writing centerOfMass, even with the value just read, sets mComSet and so pins the centre for
    // later bodies until ResetCenterOfMass.
    b.Property<Vec3>(
         "velocity", [](const R& r) { return r.velocity(); }, [](R& r, const Vec3& v) { r.SetVelocity(v); })
        .Property<Vec3>(
            "angularVelocity", [](const R& r) { return r.angularVelocity(); },
            [](R& r, const Vec3& v) { r.SetAngularVelocity(v); })
        .Property<bool>(
            "isKinematic", [](const R& r) { return r.isKinematic(); },
            [](R& r, const bool& v) { r.SetIsKinematic(v); })
        .Property<float>(
            "mass", [](const R& r) { return r.mass(); }, [](R& r, const float& v) { r.SetMass(v); })
        .Property<float>(
            "drag", [](const R& r) { return r.drag(); }, [](R& r, const float& v) { r.SetDrag(v); })
        .Property<float>(
            "angularDrag", [](const R& r) { return r.angularDrag(); },
            [](R& r, const float& v) { r.SetAngularDrag(v); })
        .Property<bool>(
            "interpolate", [](const R& r) { return r.interpolate(); },
            [](R& r, const bool& v) { r.SetInterpolate(v); })
        .Property<float>(
            "airDrag", [](const R& r) { return r.airDrag(); }, [](R& r, const float& v) { r.SetAirDrag(v); })
        .Property<bool>(
            "useGravity", [](const R& r) { return r.useGravity(); },
            [](R& r, const bool& v) { r.SetUseGravity(v); })
        .Property<Vec3>(
            "centerOfMass", [](const R& r) { return r.centerOfMass(); },
            [](R& r, const Vec3& v) { r.SetCenterOfMass(v); })
        .Property<Vec3>(
            "position", [](const R& r) { return r.position(); },
            [](R& r, const Vec3& v) { r.SetPosition(v); })
        .Property<Quat>(
            "rotation", [](const R& r) { return r.rotation(); },
            [](R& r, const Quat& v) { r.SetRotation(v); })
        .Property<int>(
            "constraints", [](const R& r) { return static_cast<int>(r.constraints()); },
            [](R& r, const int& v) { r.SetConstraints(static_cast<uint32_t>(v)); })
        .Property<bool>(
            "freezeRoll", [](const R& r) { return r.freezeRoll(); },
            [](R& r, const bool& v) { r.SetFreezeRoll(v); });
}

REGISTER_CLASS(Rigidbody, void);

} // namespace eng
