#pragma once

#include "platform/physics/PhysicsKey.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace eng
{

class PhysicsWorld;
class PhysicsWheel;
class PhysicsJoint;

struct BodyDesc
{
    float mass = 1.0f;        // kg, > 0
    Pose pose;                // world pose of the body frame
    bool isKinematic = false; // moved only by MovePosition/MoveRotation and pose writes
    bool useGravity = true;
    float drag = 0.0f;         // 1/s: v <- v / (1 + drag·dt) each step
    float angularDrag = 0.05f; // 1/s: w <- w / (1 + angularDrag·dt) each step
    float airDrag = 0.0f;      // 1/m: v <- v / (1 + airDrag·|v|·dt) each step, drag rising as v²
    int layer = 0;             // layer used for contacts with other objects
    // Speeds (m/s, rad/s) under which a body that stays there for 2 s falls asleep until touched.
    float sleepLinear = 0.05f;
    float sleepAngular = 0.05f;
};

// A rigid body: a compound of its solid colliders, its trigger colliders and its wheels.
// Owned by PhysicsWorld. Velocities are world space, angular velocity in rad/s. Forces are
// gathered between steps and act during the next step only.
class PhysicsBody
{
public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    uint32_t Id() const { return mId; }

    float Mass() const { return mMass; }
    void SetMass(float mass);
    float Drag() const { return mDrag; }
    void SetDrag(float drag);
    float AngularDrag() const { return mAngularDrag; }
    void SetAngularDrag(float drag);
    void SetSleepThresholds(float linear, float angular);
    float AirDrag() const { return mAirDrag; }
    void SetAirDrag(float drag);
    bool UseGravity() const { return mUseGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return mKinematic; }
    void SetKinematic(bool kinematic);
    int Layer() const { return mLayer; }
    void SetLayer(int layer);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Velocity of the body's material at a world point.
    Vec3 PointVelocity(const Vec3& worldPoint) const;
    // The same, as it was at the start of the last step.
    Vec3 PreStepPointVelocity(const Vec3& worldPoint) const
    {
        return mPreVelocity + glm::cross(mPreAngularVelocity, worldPoint - mPreCom);
    }

    // Centre of mass in body space. Until set it follows the solid colliders' volume centre.
    // A write takes effect before the next step; the world pose and the inertia are kept.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 WorldCenterOfMass() const;
    // Principal moments about the centre of mass along the body axes (kg·m²).
    Vec3 InertiaTensor() const { return mInertia; }
    void SetInertiaTensor(const Vec3& diagonal);

    Pose GetPose() const;
    Vec3 Position() const { return GetPose().position; }
    Quat Rotation() const { return GetPose().rotation; }
    // Teleports at once, keeping the velocities.
    void SetPose(const Pose& pose);
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    // Moves to the target during the next step; a kinematic body gets the matching velocity.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force, bool relative = false);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force, bool relative = false);

    uint32_t Constraints() const { return mConstraints; }
    void SetConstraints(uint32_t constraints); // BodyConstraint flags, world axes
    // Freezes rotation about the body's own forward (+Z) axis, whatever its orientation.
    bool FreezeRoll() const { return mFreezeRoll; }
    void SetFreezeRoll(bool freeze);

    // Off, the body leaves the world: nothing collides with it, rays miss it, steps pass it by
    // and its pose and velocities stay as they were; on again, it rejoins where it was left
    // (set its pose first to move it). A body held by joints stays in the world.
    bool Simulated() const { return mSimulated; }
    void SetSimulated(bool simulated);

    const std::vector<PhysicsCollider*>& SolidColliders() const { return mSolid; }
    const std::vector<PhysicsCollider*>& TriggerColliders() const { return mTriggers; }
    const std::vector<PhysicsWheel*>& Wheels() const { return mWheels; }

    void* userData = nullptr; // owner's back-reference, untouched by physics

    // Internal to the physics classes (see PhysicsKey).
    // An impulse at a world point at once, waking the body.
    void ApplyImpulseNow(PhysicsKey, const Vec3& impulse, const Vec3& worldPoint);
    // 1 / effective mass for an impulse along the unit `direction` at a world point.
    float InverseMassAt(PhysicsKey, const Vec3& worldPoint, const Vec3& direction) const;
    // Where the simulation's centre of mass is now, as it integrates it.
    Vec3 CentreOfMassNow(PhysicsKey) const;
    // A solid collider of this body turned on or off: it joins or leaves the compound.
    void SetSolidEnabled(PhysicsKey, PhysicsCollider* collider, bool enabled);
    // A solid collider's pose changed.
    void ShapeChanged(PhysicsKey) { RebuildShape(); }
    // Joints to other bodies; a body that goes takes its joints out of the world first.
    btRigidBody& BulletBody(PhysicsKey) const { return *mBody; }
    void AttachJoint(PhysicsKey, PhysicsJoint* joint);
    void DetachJoint(PhysicsKey, PhysicsJoint* joint);

private:
    // The world owns and wires its bodies.
    friend class PhysicsWorld;
    PhysicsBody() = default;

    void RebuildShape();        // compound children, centre of mass, inertia
    void ApplyMassProperties(); // mass, inertia, roll freeze, kinematic flags
    void ApplyFactors();
    void ApplyActivation();
    void Wake();
    void Readd();
    void ComputeAutoMassProperties(Vec3& com, Vec3& inertia) const;
    Vec3 SolidDepth() const; // per body axis, the smallest half chord of a solid collider
    void ApplyComChange(const Vec3& newCom);
    void RemoveRollSpin();
    void PreStep(float dt);
    void ReleaseJoints();

    PhysicsWorld* mWorld = nullptr;
    uint32_t mId = 0;
    float mMass = 1.0f;
    float mDrag = 0.0f;
    float mAngularDrag = 0.05f;
    float mAirDrag = 0.0f;
    bool mUseGravity = true;
    bool mKinematic = false;
    int mLayer = 0;
    uint32_t mConstraints = 0;
    bool mFreezeRoll = false;
    bool mInWorld = false;
    bool mSimulated = true;

    Vec3 mCom{0.0f};
    bool mComExplicit = false;
    bool mComPending = false;
    Vec3 mPendingCom{0.0f};
    Vec3 mInertia{1.0f / 6.0f};
    bool mInertiaExplicit = false;

    Vec3 mPendingForce{0.0f};   // N, integrated over the next step
    Vec3 mPendingImpulse{0.0f}; // N·s
    Vec3 mPendingTorque{0.0f};  // N·m
    Vec3 mPendingAngularImpulse{0.0f};
    Vec3 mPendingAngularAccel{0.0f}; // rad/s², inertia ignored
    Vec3 mPendingAngularDelta{0.0f}; // rad/s, inertia ignored
    bool mHasMovePosition = false;
    bool mHasMoveRotation = false;
    Vec3 mMovePosition{0.0f};
    Quat mMoveRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // State at the start of the last step, for contact relative velocities.
    Vec3 mPreVelocity{0.0f};
    Vec3 mPreAngularVelocity{0.0f};
    Vec3 mPreCom{0.0f};
    // Sweep sphere for fast motion: centre in centre-of-mass space and radius, from the shape.
    Vec3 mSweepCentre{0.0f};
    float mSweepRadius = 0.0f;
    // Per body axis, the longest step that needs no sweep: the clamp after a sweep leaves the
    // shape as deep in an obstacle as its depth less the sphere's radius, and a shorter step
    // cannot carry it deeper, nor any part of the shape past the obstacle.
    Vec3 mSweepFreeMotion{0.0f};

    std::unique_ptr<btCompoundShape> mCompound;
    std::unique_ptr<btRigidBody> mBody;
    std::vector<PhysicsCollider*> mSolid; // compound child order
    std::vector<PhysicsCollider*> mTriggers;
    std::vector<PhysicsWheel*> mWheels;
    std::vector<PhysicsJoint*> mJoints;
    bool mToldHeld = false; // the refusal to leave the world while held was logged
};

} // namespace eng
