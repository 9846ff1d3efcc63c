#pragma once

#include "platform/physics/Joint.h"

namespace eng
{

// A ball-and-socket joint (shoulder, hip, neck): the twist axis may swing inside a cone and turn
// about itself within a range, all counted from the rest pose.
class ConeTwistJoint final : public Joint
{
public:
    float swingSpan1() const { return mSwing1; } // degrees, swing toward the secondary axis
    float swingSpan2() const { return mSwing2; } // degrees, swing across it
    float twistSpan() const { return mTwist; }   // degrees, either way about the axis
    // Each limit is kept within 1..179 degrees.
    void SetLimits(float swingSpan1, float swingSpan2, float twistSpan);

    static void Bind(Binder<ConeTwistJoint>& b);

protected:
    void Describe(PhysicsJoint::Desc& desc) const override;

private:
    float mSwing1 = 45.0f;
    float mSwing2 = 45.0f;
    float mTwist = 30.0f;
};

} // namespace eng
