#include "platform/physics/PhysicsJoint.h"

#include "platform/math/Quaternion.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

// Bullet's constraint frames are in the centre-of-mass frame of each body.
btTransform InMassFrame(const PhysicsBody& body, const Pose& frame)
{
    return ToBt(Pose{frame.position - body.CenterOfMass(), frame.rotation});
}

} // namespace

PhysicsJoint::PhysicsJoint(PhysicsWorld& world, PhysicsBody& a, PhysicsBody& b, const Desc& desc)
    : mWorld(&world), mA(&a), mB(&b), mDesc(desc)
{
    btRigidBody& ra = a.BulletBody(PhysicsKey());
    btRigidBody& rb = b.BulletBody(PhysicsKey());
    const btTransform fa = InMassFrame(a, desc.frameA);
    const btTransform fb = InMassFrame(b, desc.frameB);
    if (desc.kind == Kind::Hinge)
    {
        auto hinge = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
        // The range is A's turn about the axis (positive by the right-hand rule of the plain
        // component formulas); find which sign Bullet's angle gives that turn.
        const btVector3 axis = ra.getWorldTransform().getBasis() * fa.getBasis().getColumn(2);
        btTransform turned = ra.getWorldTransform();
        turned.setBasis(btMatrix3x3(btQuaternion(axis, 0.1f)) * turned.getBasis());
        const float probe = hinge->getHingeAngle(turned, rb.getWorldTransform()) -
                            hinge->getHingeAngle(ra.getWorldTransform(), rb.getWorldTransform());
        mHingeSign = probe >= 0.0f ? 1.0f : -1.0f;
        if (mHingeSign > 0.0f)
            hinge->setLimit(desc.lower, desc.upper, 0.9f, 0.3f, 1.0f);
        else
            hinge->setLimit(-desc.upper, -desc.lower, 0.9f, 0.3f, 1.0f);
        mConstraint = std::move(hinge);
    }
    else
    {
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
        cone->setLimit(desc.swingSpan1, desc.swingSpan2, desc.twistSpan, 1.0f, 0.3f, 1.0f);
        mConstraint = std::move(cone);
    }
    // The two parts of a limb overlap at the joint; they never push each other apart.
    world.BulletWorld(PhysicsKey()).addConstraint(mConstraint.get(), true);
    a.AttachJoint(PhysicsKey(), this);
    b.AttachJoint(PhysicsKey(), this);
}

PhysicsJoint::~PhysicsJoint()
{
    Release();
}

void PhysicsJoint::Release()
{
    if (mA == nullptr) return;
    mWorld->BulletWorld(PhysicsKey()).removeConstraint(mConstraint.get());
    mA->DetachJoint(PhysicsKey(), this);
    mB->DetachJoint(PhysicsKey(), this);
    mA = mB = nullptr;
}

float PhysicsJoint::HingeAngle() const
{
    if (mA == nullptr || mDesc.kind != Kind::Hinge) return 0.0f;
    return mHingeSign * static_cast<btHingeConstraint*>(mConstraint.get())->getHingeAngle();
}

void PhysicsJoint::ConeAngles(float& swing, float& twist) const
{
    swing = twist = 0.0f;
    if (mA == nullptr || mDesc.kind != Kind::ConeTwist) return;
    const Pose worldA = mA->GetPose() * mDesc.frameA;
    const Pose worldB = mB->GetPose() * mDesc.frameB;
    const Quat relative = glm::inverse(worldB.rotation) * worldA.rotation;
    // Swing: how far the twist (x) axis left B's; twist: the turn about it that remains.
    const Vec3 axis = relative * Vec3(1, 0, 0);
    swing = std::acos(std::clamp(axis.x, -1.0f, 1.0f));
    const Quat swingOnly = Quaternion::FromToRotation(Vec3(1, 0, 0), axis);
    const Quat twistOnly = glm::inverse(swingOnly) * relative;
    twist = 2.0f * std::atan2(std::abs(twistOnly.x), std::abs(twistOnly.w));
}

// The body's list of its joints lives here with the joints it serves.
void PhysicsBody::AttachJoint(PhysicsKey, PhysicsJoint* joint)
{
    if (std::find(mJoints.begin(), mJoints.end(), joint) == mJoints.end()) mJoints.push_back(joint);
}

void PhysicsBody::DetachJoint(PhysicsKey, PhysicsJoint* joint)
{
    mJoints.erase(std::remove(mJoints.begin(), mJoints.end(), joint), mJoints.end());
    if (mJoints.empty()) mToldHeld = false; // a later hold is told of again
}

void PhysicsBody::ReleaseJoints()
{
    while (!mJoints.empty())
        mJoints.back()->Release();
}

} // namespace eng
