/*
 * Describes a hinge constraint from two limits in degrees and reads the current angle back from
 * it. Changing the limits drops the constraint, so the angle reads 0 until Joint connects again;
 * the rest pose is kept.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace eng
{

void HingeJoint::SetLimits(float lower, float upper)
{
    // A non-finite limit keeps its present value; the swap and clamp after it rely on finite
    // numbers.
    if (!std::isfinite(lower)) lower = mLower;
    if (!std::isfinite(upper)) upper = mUpper;
    // Swapping before clamping keeps the pair ordered: (200, -30) becomes -30..179.
    if (lower > upper) std::swap(lower, upper);
    mLower = std::clamp(lower, -179.0f, 179.0f);
    mUpper = std::clamp(upper, -179.0f, 179.0f);
    Invalidate();
}

float HingeJoint::angle() const
{
    const PhysicsJoint* joint = physicsJoint();
    return joint ? joint->HingeAngle() * Mathf::Rad2Deg : 0.0f;
}

void HingeJoint::Describe(PhysicsJoint::Desc& desc) const
{
    desc.kind = PhysicsJoint::Kind::Hinge;
    desc.lower = mLower * Mathf::Deg2Rad;
    desc.upper = mUpper * Mathf::Deg2Rad;
}

void HingeJoint::Bind(Binder<HingeJoint>& b)
{
    using H = HingeJoint;
    // Setting one limit past the other swaps them: with -90..90, a lowerLimit of 120 gives
    // 90..120.
    b.Property<float>(
         "lowerLimit", [](const H& h) { return h.lowerLimit(); },
         [](H& h, const float& v) { h.SetLimits(v, h.upperLimit()); })
        .Property<float>(
            "upperLimit", [](const H& h) { return h.upperLimit(); },
            [](H& h, const float& v) { h.SetLimits(h.lowerLimit(), v); })
        .Property<float>("angle", [](const H& h) { return h.angle(); });
}

REGISTER_CLASS(HingeJoint, Joint);

} // namespace eng
