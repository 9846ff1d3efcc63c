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
    bool useGravity() const;
    void SetUseGravity(bool use);
    bool isKinematic() const;
    void SetIsKinematic(bool kinematic);
    uint32_t constraints() const { return mConstraints; } // BodyConstraint flags, world axes
    void SetConstraints(uint32_t constraints);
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

    // The simulated body while the object is active, else null.
    PhysicsBody* body() const { return mBody; }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Rigidbody>& b);

private:
    friend class PhysicsSystem;
    friend class Collider;

    void PushPose(); // a script moved the transform: teleport the body
    void PullPose(); // the step moved the body: move the transform

    BodyDesc mDesc;
    uint32_t mConstraints = 0;
    bool mFreezeRoll = false;
    bool mComSet = false;
    Vec3 mCom{0.0f};
    PhysicsBody* mBody = nullptr;
    Pose mSyncedPose;
};

} // namespace eng
