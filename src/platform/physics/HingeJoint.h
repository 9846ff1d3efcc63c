#pragma once

#include "platform/physics/Joint.h"

namespace eng
{

// A one-axis joint (elbow, knee): this body turns about `axis` relative to the connected body
// within [lowerLimit, upperLimit] degrees of its rest pose (positive by the right-hand rule of
// the plain component formulas).
class HingeJoint final : public Joint
{
public:
    float lowerLimit() const { return mLower; }
    float upperLimit() const { return mUpper; }
    // Limits within −179..179 degrees; a lower limit above the upper one swaps them.
    void SetLimits(float lower, float upper);
    // The turn from the rest pose now (degrees); 0 while not connected.
    float angle() const;

    static void Bind(Binder<HingeJoint>& b);

protected:
    void Describe(PhysicsJoint::Desc& desc) const override;

private:
    float mLower = -90.0f;
    float mUpper = 90.0f;
};

} // namespace eng
