#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/physics/PhysicsBody.h"

namespace eng
{

class PhysicsSystem;

// A rigid body on an object: the object's transform and the body stay in step both ways (a
// script that moves the transform moves the body at the next fixed step; after the step the
// body's pose is written back). Settings written while the object is inactive are kept and
// applied when it becomes active.
class Rigidbody : public Component
{
public:
    ~Rigidbody() override;

    float mass() const;
    void SetMass(float mass);
    float drag() const;
    void SetDrag(float drag);
    float angularDrag() const;
    void SetAngularDrag(float drag);
    // Drag growing with the square of the speed (air): v <- v / (1 + airDrag·|v|·dt), 1/m.
    float airDrag() const;
    void SetAirDrag(float drag);
    // Below both speeds (m/s, rad/s) for 2 s a body sleeps until something touches or moves it;
    // 0.05 and 0.05 unless set.
    void SetSleepThresholds(float linear, float angular);
    bool useGravity() const;
    void SetUseGravity(bool use);
    bool isKinematic() const;
    void SetIsKinematic(bool kinematic);
    uint32_t constraints() const { return mConstraints; } // BodyConstraint flags, world axes
    void SetConstraints(uint32_t constraints);
    // Between fixed steps the transform shows the pose blended from the step before the last to
    // the last one, so motion stays smooth when frames and steps run at different rates; the
    // steps themselves, and position()/rotation(), use the true pose.
    bool interpolate() const { return mInterpolate; }
    void SetInterpolate(bool interpolate);
    // Freeze of rotation about the body's own forward axis.
    bool freezeRoll() const { return mFreezeRoll; }
    void SetFreezeRoll(bool freeze);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // rad/s
    void SetAngularVelocity(const Vec3& w);
    Vec3 centerOfMass() const; // body space
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Off, the body leaves the physics world (nothing touches it, rays miss it) and the object's
    // transform alone places it: a script moves it there. On again, the body starts from the
    // transform's pose. For agents far from anything that could meet them.
    bool simulated() const { return mSimulated; }
    void SetSimulated(bool simulated);

    // The simulated body while the object is active, else null.
    PhysicsBody* body() const { return mBody; }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Rigidbody>& b);

private:
    friend class PhysicsSystem;
    friend class Collider;

    void PushPose();                   // a script moved the transform: teleport the body
    void PullPose();                   // the step moved the body: move the transform
    void FollowTransform();            // after the pulls: a kinematic body takes its transform's pose
    void RestoreSteppedPose();         // before the frame's steps: the blend gives way to the true pose
    void ShowBlendedPose(float alpha); // after them: the transform shows the blend

    BodyDesc mDesc;
    uint32_t mConstraints = 0;
    bool mFreezeRoll = false;
    bool mSimulated = true;
    bool mComSet = false;
    Vec3 mCom{0.0f};
    PhysicsBody* mBody = nullptr;
    Pose mSyncedPose;
    bool mInterpolate = false;
    bool mShowingBlend = false;
    Pose mPreviousStepPose; // true pose before the last step
    Pose mShownPose;        // what the transform was given as the blend
    Pose mStepStartPose;    // the body's pose when the step began
};

} // namespace eng
