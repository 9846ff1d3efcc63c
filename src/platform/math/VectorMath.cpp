/*
 * Computes lengths, angles, blends, projections and damped motion for 2D and 3D vectors. Work that
 * does not depend on the dimension sits in templates in the unnamed namespace, and both public
 * namespaces forward to them, so a change there affects 2D and 3D alike. The clamped blends limit
 * t and pass it to their unclamped versions. Nothing is remembered between calls: the spring's
 * velocity belongs to the caller, who must hand the same variable back on each step.
 */
#include "platform/math/VectorMath.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace eng
{

namespace
{

// One spring step shared by the 2D and 3D versions; the scalar version documents the constants.
template <typename V>
V SpringStep(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // The negated test also catches a NaN deltaTime; velocity is left untouched.
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679. It
    // stays below 1 for positive x, so long frames remain stable.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    V originalTarget = target;
    // Speed is limited by shortening the gap the spring sees: maxSpeed 10 with smoothTime 0.5
    // allows 5 units. An infinite maxSpeed never shortens it.
    float maxChange = Mathf::Max(0.0f, maxSpeed) * smoothTime;
    V change = current - target;
    float changeLength = glm::length(change);
    if (changeLength > maxChange) change *= maxChange / changeLength;
    target = current - change;

    // temp needs the old velocity, so it comes first. From rest at 0 towards 10, with smoothTime 1
    // and deltaTime 0.5, temp is -10, velocity becomes 7.37 and output 2.63.
    V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    V output = target + (change + temp) * e;

    // A positive dot means the step went beyond the real target, not the shortened one; clearing
    // velocity stops the next step from carrying on past it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f)
    {
        output = originalTarget;
        velocity = V(0.0f);
    }
    return output;
}

template <typename V>
V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta)
{
    V delta = target - current;
    float distance = glm::length(delta);
    // Returning target itself makes the last step land exactly. The zero test matters for a
    // negative maxDistanceDelta, where the division would otherwise be 0 / 0.
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

template <typename V>
V ClampMagnitudeImpl(const V& v, float maxLength)
{
    float sqr = glm::dot(v, v);
    // Comparing squares saves the root for short vectors. (3, 4) capped at 2 is scaled by 2 / 5 to
    // (1.2, 1.6).
    if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
    return v;
}

template <typename V>
V NormalizeImpl(const V& v)
{
    float length = glm::length(v);
    return length > Vector3::kNormalizeEpsilon ? v / length : V(0.0f);
}

} // namespace

namespace Vector3
{

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Magnitude(const Vec3& v)
{
    return std::sqrt(Dot(v, v));
}
float SqrMagnitude(const Vec3& v)
{
    return Dot(v, v);
}
Vec3 Normalize(const Vec3& v)
{
    return NormalizeImpl(v);
}
float Distance(const Vec3& a, const Vec3& b)
{
    return Magnitude(a - b);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta)
{
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vec3 SlerpUnclamped(const Vec3& a, const Vec3& b, float t)
{
    float lengthA = Magnitude(a);
    float lengthB = Magnitude(b);
    if (lengthA < kNormalizeEpsilon || lengthB < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
    Vec3 dirA = a / lengthA;
    Vec3 dirB = b / lengthB;
    // Rounding can push the dot of two unit vectors just past 1, where acos returns NaN.
    float cosAngle = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // The unit vector in the turning plane, a quarter turn from dirA towards dirB.
    Vec3 ortho = dirB - dirA * cosAngle;
    float orthoLength = Magnitude(ortho);
    if (orthoLength < 1e-6f)
    {
        if (cosAngle > 0.0f) return LerpUnclamped(a, b, t);
        // Opposite directions: any plane through dirA will do; pick one that is well conditioned.
        Vec3 helper = std::fabs(dirA.x) < 0.9f ? right : up;
        // The 0.9 test keeps this cross product at least about 0.43 long, so normalising it is
        // accurate.
        ortho = Normalize(Cross(dirA, helper));
    }
    else
    {
        ortho /= orthoLength;
    }
    // Halfway from (2, 0, 0) to (0, 0, 4) the turn is 45 degrees and the length 3, giving about
    // (2.12, 0, 2.12).
    float angle = std::acos(cosAngle) * t;
    float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

float Angle(const Vec3& from, const Vec3& to)
{
    // atan2 of |cross| and dot stays accurate for tiny angles, where acos of the dot does not,
    // and gives 0 for zero vectors.
    return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * Mathf::Rad2Deg;
}

// The axis only picks the sign; the size is the full angle between the vectors, not one measured
// in the plane square to axis.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis)
{
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vec3 Project(const Vec3& v, const Vec3& onNormal)
{
    // Dividing by the squared length allows for an onNormal of any length: (3, 4, 0) onto (2, 0,
    // 0) gives 6 / 4 * 2 = 3 along x.
    float sqr = Dot(onNormal, onNormal);
    if (sqr < 1e-15f) return zero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

// A near-zero planeNormal projects to zero, so v comes back unchanged.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal)
{
    return v - Project(v, planeNormal);
}
Vec3 ClampMagnitude(const Vec3& v, float maxLength)
{
    return ClampMagnitudeImpl(v, maxLength);
}

// The normal appears twice, so its sign does not matter: (1, -1, 0) off (0, 1, 0) or (0, -1, 0)
// gives (1, 1, 0).
Vec3 Reflect(const Vec3& inDirection, const Vec3& inNormal)
{
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vec3 Scale(const Vec3& a, const Vec3& b)
{
    return a * b;
}
Vec3 Min(const Vec3& a, const Vec3& b)
{
    return glm::min(a, b);
}
Vec3 Max(const Vec3& a, const Vec3& b)
{
    return glm::max(a, b);
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime)
{
    return SpringStep(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace Vector3

namespace Vector2
{

float Dot(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}
float Magnitude(const Vec2& v)
{
    return std::sqrt(Dot(v, v));
}
float SqrMagnitude(const Vec2& v)
{
    return Dot(v, v);
}
Vec2 Normalize(const Vec2& v)
{
    return NormalizeImpl(v);
}
float Distance(const Vec2& a, const Vec2& b)
{
    return Magnitude(a - b);
}
Vec2 Lerp(const Vec2& a, const Vec2& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vec2 LerpUnclamped(const Vec2& a, const Vec2& b, float t)
{
    return a + (b - a) * t;
}

Vec2 MoveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta)
{
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}

// The absolute value folds both turning directions into 0..180.
float Angle(const Vec2& from, const Vec2& to)
{
    return std::atan2(std::fabs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::Rad2Deg;
}

// From (1, 0) to (0, 1) the cross term is 1, giving +90; swapping them gives -90.
float SignedAngle(const Vec2& from, const Vec2& to)
{
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vec2 Perpendicular(const Vec2& v)
{
    return {-v.y, v.x};
}
Vec2 ClampMagnitude(const Vec2& v, float maxLength)
{
    return ClampMagnitudeImpl(v, maxLength);
}

// inNormal must have unit length, or the reflected part is scaled by its squared length.
Vec2 Reflect(const Vec2& inDirection, const Vec2& inNormal)
{
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vec2 Scale(const Vec2& a, const Vec2& b)
{
    return a * b;
}
Vec2 Min(const Vec2& a, const Vec2& b)
{
    return glm::min(a, b);
}
Vec2 Max(const Vec2& a, const Vec2& b)
{
    return glm::max(a, b);
}

// maxSpeed limits the gap's length as a whole, not each axis, so capping keeps the direction
// towards the target.
Vec2 SmoothDamp(const Vec2& current, const Vec2& target, Vec2& velocity, float smoothTime, float maxSpeed,
                float deltaTime)
{
    return SpringStep(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace Vector2

} // namespace eng
