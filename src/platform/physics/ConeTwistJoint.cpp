/*
 * Turns three angular limits in degrees into the description of a cone-twist constraint. SetLimits
 * cleans the values and drops the current constraint; Joint then builds a new one through Describe
 * at its next connect. The rest pose is left alone, so new limits still count from the old one.
 */
#include "platform/physics/ConeTwistJoint.h"

#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"

#include <algorithm>

namespace eng
{

namespace
{
float Span(float degrees)
{
    // Finiteness is tested first because clamp would let NaN through. A non-finite value becomes
    // 45, 0 becomes 1 and 200 becomes 179.
    return std::clamp(std::isfinite(degrees) ? degrees : 45.0f, 1.0f, 179.0f);
}
} // namespace

void ConeTwistJoint::SetLimits(float swingSpan1, float swingSpan2, float twistSpan)
{
    mSwing1 = Span(swingSpan1);
    mSwing2 = Span(swingSpan2);
    mTwist = Span(twistSpan);
    Invalidate();
}

void ConeTwistJoint::Describe(PhysicsJoint::Desc& desc) const
{
    desc.kind = PhysicsJoint::Kind::ConeTwist;
    // Bullet's first span is about the frame's z axis, which swings the twist axis toward y.
    desc.swingSpan1 = mSwing1 * Mathf::Deg2Rad;
    desc.swingSpan2 = mSwing2 * Mathf::Deg2Rad;
    desc.twistSpan = mTwist * Mathf::Deg2Rad;
}

void ConeTwistJoint::Bind(Binder<ConeTwistJoint>& b)
{
    using C = ConeTwistJoint;
    // Each property sets one limit and passes the other two back as they are; being in range
    // already, they come through the clamp unchanged.
    b.Property<float>(
         "swingSpan1", [](const C& c) { return c.swingSpan1(); },
         [](C& c, const float& v) { c.SetLimits(v, c.swingSpan2(), c.twistSpan()); })
        .Property<float>(
            "swingSpan2", [](const C& c) { return c.swingSpan2(); },
            [](C& c, const float& v) { c.SetLimits(c.swingSpan1(), v, c.twistSpan()); })
        .Property<float>(
            "twistSpan", [](const C& c) { return c.twistSpan(); },
            [](C& c, const float& v) { c.SetLimits(c.swingSpan1(), c.swingSpan2(), v); });
}

REGISTER_CLASS(ConeTwistJoint, Joint);

} // namespace eng
