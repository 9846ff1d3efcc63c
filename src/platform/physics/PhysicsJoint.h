#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <memory>

class btTypedConstraint;
class btRigidBody;

namespace eng
{

class PhysicsBody;
class PhysicsWorld;

// A constraint between two bodies in the world. It leaves the world when either body goes (the
// body tells it), after which it joins nothing; the component that made it builds a new one.
class PhysicsJoint
{
public:
    enum class Kind
    {
        ConeTwist, // ball and socket with a swing cone and a twist range
        Hinge,     // one axis with an angle range
    };
    // Frames are poses in each body's own frame (the body pose, not its centre of mass): the
    // joint's x axis is the twist axis of a cone and the z axis is a hinge's axis.
    struct Desc
    {
        Kind kind = Kind::ConeTwist;
        Pose frameA;
        Pose frameB;
        float swingSpan1 = 0.5f; // rad, cone half-angle about the frame's z axis
        float swingSpan2 = 0.5f; // rad, about the frame's y axis
        float twistSpan = 0.5f;  // rad, either way about the x axis
        float lower = -1.0f;     // rad, hinge range: A about z relative to B
        float upper = 1.0f;
    };

    PhysicsJoint(PhysicsWorld& world, PhysicsBody& a, PhysicsBody& b, const Desc& desc);
    ~PhysicsJoint();
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    bool Attached() const { return mA != nullptr; }
    PhysicsBody* BodyA() const { return mA; }
    PhysicsBody* BodyB() const { return mB; }
    // A hinge's angle now (rad, in the range's sense); 0 for a cone or a detached joint.
    float HingeAngle() const;
    // The twist and the swing of A's frame from B's now (rad), for checks of the limits.
    void ConeAngles(float& swing, float& twist) const;

    // Internal: one of the bodies is going.
    void Release();

private:
    PhysicsWorld* mWorld;
    PhysicsBody* mA;
    PhysicsBody* mB;
    Desc mDesc;
    std::unique_ptr<btTypedConstraint> mConstraint;
    float mHingeSign = 1.0f; // Bullet's hinge angle times this is A's turn about the axis
};

} // namespace eng
