#pragma once

// Rotation helpers, in degrees, for the game's left-handed axes (+X right, +Y up, +Z forward).
// Euler angles apply roll about Z first, then pitch about X, then yaw about Y:
// q = yaw * pitch * roll. A positive pitch turns +Z (the nose) down, a positive yaw turns +Z
// towards +X, and a positive roll turns +X towards +Y (counter-clockwise on screen).

#include "platform/math/Types.h"

namespace eng::Quaternion
{

inline constexpr Quat identity = QuatXYZW(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Quat Identity()
{
    return identity;
}

Quat Euler(const Vec3& degrees);
Quat Euler(float xDegrees, float yDegrees, float zDegrees);
// Angles (x pitch, y yaw, z roll) that Euler turns back into q, each in [0, 360); the pitch
// reads within 0..90 or 270..360. At gimbal lock (pitch of +-90, where yaw and roll share an
// axis) the result stays accurate, and exactly at the lock the roll reads 0.
Vec3 EulerAngles(const Quat& q);

// Rotation of `degrees` about `axis` (any length; a zero axis gives identity).
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in [0, 360] and unit axis of q; identity reports angle 0 about +X.
void ToAngleAxis(const Quat& q, float& degrees, Vec3& axis);

// Rotation that turns +Z onto forward and +Y as close to up as it can. A zero forward gives
// identity; a forward parallel to up gives the shortest turn from +Z onto forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
// Shortest rotation turning the direction `from` onto `to` (identity when either is zero).
Quat FromToRotation(const Vec3& from, const Vec3& to);

// Spherical and normalised-linear blends, the short way round; t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat LerpUnclamped(const Quat& a, const Quat& b, float t);
// Turns from towards to by at most maxDegreesDelta, never past it.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta);

Quat Inverse(const Quat& q);
// Angle of the rotation between a and b, 0..180 degrees.
float Angle(const Quat& a, const Quat& b);
float Dot(const Quat& a, const Quat& b);
// Unit-length q; identity when q is (near) zero.
Quat Normalize(const Quat& q);
// v turned by q (q * v).
Vec3 Rotate(const Quat& q, const Vec3& v);

} // namespace eng::Quaternion
