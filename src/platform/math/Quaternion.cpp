#include "platform/math/Quaternion.h"

#include "platform/math/Mathf.h"
#include "platform/math/VectorMath.h"

#include <cmath>

namespace eng::Quaternion
{

namespace
{

// Wraps degrees into [0, 360); values a rounding step below 360 become 0, not 360.
float WrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

} // namespace

Quat Euler(const Vec3& degrees)
{
    return Euler(degrees.x, degrees.y, degrees.z);
}

Quat Euler(float xDegrees, float yDegrees, float zDegrees)
{
    float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    Quat pitch = QuatXYZW(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quat yaw = QuatXYZW(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quat roll = QuatXYZW(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return yaw * pitch * roll;
}

Vec3 EulerAngles(const Quat& qIn)
{
    Quat q = Normalize(qIn);
    double w = q.w, x = q.x, y = q.y, z = q.z;
    // Entries of the rotation matrix R = Ry * Rx * Rz the angles are read from (row, column):
    // m12 = -sin(pitch); m02, m22 = cos(pitch) (sin, cos)(yaw); m10, m11 = cos(pitch) (sin, cos)(roll).
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m01 = 2.0 * (x * y - w * z);
    double m02 = 2.0 * (x * z + w * y);
    double m10 = 2.0 * (x * y + w * z);
    double m11 = 1.0 - 2.0 * (x * x + z * z);
    double m12 = 2.0 * (y * z - w * x);
    double m22 = 1.0 - 2.0 * (x * x + y * y);

    double sinPitch = -m12;
    double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    // atan2 keeps the pitch accurate next to +-90, where asin of the sine would not be.
    double pitch = std::atan2(sinPitch, cosPitch);
    double roll = std::atan2(m10, m11);
    double yaw;
    if (cosPitch > 1e-3)
    {
        yaw = std::atan2(m02, m22);
    }
    else
    {
        // Near gimbal lock yaw and roll turn about almost the same axis, and m02, m22, m10, m11 are
        // too small to split them precisely. The large entries m00, m01 still hold their
        // combination exactly (yaw - roll looking down, yaw + roll looking up), so take the
        // roll as read and the yaw from the combination. At the lock itself the roll is 0.
        if (cosPitch < 1e-6) roll = 0.0;
        yaw = sinPitch > 0.0 ? std::atan2(m01, m00) + roll : std::atan2(-m01, m00) - roll;
    }
    constexpr double kRad2Deg = 57.29577951308232;
    return {WrapDegrees(pitch * kRad2Deg), WrapDegrees(yaw * kRad2Deg), WrapDegrees(roll * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis)
{
    Vec3 n = Vector3::Normalize(axis);
    if (n == Vector3::zero) return identity;
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return QuatXYZW(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void ToAngleAxis(const Quat& qIn, float& degrees, Vec3& axis)
{
    Quat q = Normalize(qIn);
    float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(w) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - w * w));
    if (s < 1e-6f)
    {
        degrees = 0.0f;
        axis = Vector3::right;
        return;
    }
    axis = Vec3(q.x, q.y, q.z) / s;
}

Quat FromToRotation(const Vec3& from, const Vec3& to)
{
    Vec3 a = Vector3::Normalize(from);
    Vec3 b = Vector3::Normalize(to);
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f)
    {
        // Half a turn about any axis perpendicular to from.
        Vec3 helper = std::fabs(a.x) < 0.9f ? Vector3::right : Vector3::up;
        Vec3 axis = Vector3::Normalize(Vector3::Cross(a, helper));
        return QuatXYZW(axis.x, axis.y, axis.z, 0.0f);
    }
    Vec3 c = Vector3::Cross(a, b);
    return Normalize(QuatXYZW(c.x, c.y, c.z, 1.0f + d));
}

Quat LookRotation(const Vec3& forward, const Vec3& up)
{
    Vec3 f = Vector3::Normalize(forward);
    if (f == Vector3::zero) return identity;
    Vec3 r = Vector3::Cross(up, f);
    float rLength = Vector3::Magnitude(r);
    if (rLength < 1e-6f) return FromToRotation(Vector3::forward, f);
    r /= rLength;
    Vec3 u = Vector3::Cross(f, r);
    // Columns are where the local axes go: +X -> r, +Y -> u, +Z -> f.
    glm::mat3 basis(r, u, f);
    return Normalize(glm::quat_cast(basis));
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t)
{
    Quat b = bIn;
    float cosAngle = Dot(a, b);
    if (cosAngle < 0.0f)
    {
        b = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 0.9995f)
        return Normalize(QuatXYZW(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                  a.w + (b.w - a.w) * t));
    float angle = std::acos(cosAngle);
    float sinAngle = std::sin(angle);
    float wa = std::sin((1.0f - t) * angle) / sinAngle;
    float wb = std::sin(t * angle) / sinAngle;
    return Normalize(
        QuatXYZW(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb));
}

Quat Slerp(const Quat& a, const Quat& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat LerpUnclamped(const Quat& a, const Quat& bIn, float t)
{
    Quat b = Dot(a, bIn) < 0.0f ? -bIn : bIn;
    return Normalize(
        QuatXYZW(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t));
}

Quat Lerp(const Quat& a, const Quat& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    if (angle <= maxDegreesDelta || angle == 0.0f) return to;
    // A negative step turns away from `to`.
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quat Inverse(const Quat& q)
{
    return glm::inverse(q);
}

float Angle(const Quat& a, const Quat& b)
{
    // Angle of the relative rotation, from its vector part and scalar part: accurate for tiny
    // angles and indifferent to q versus -q.
    Quat r = glm::conjugate(Normalize(a)) * Normalize(b);
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::fabs(r.w)) * Mathf::Rad2Deg;
}

float Dot(const Quat& a, const Quat& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat Normalize(const Quat& q)
{
    float length = std::sqrt(Dot(q, q));
    if (length < 1e-12f) return identity;
    return QuatXYZW(q.x / length, q.y / length, q.z / length, q.w / length);
}

Vec3 Rotate(const Quat& q, const Vec3& v)
{
    return q * v;
}

} // namespace eng::Quaternion
