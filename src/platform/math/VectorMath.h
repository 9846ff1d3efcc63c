#pragma once

// Vector helpers over glm, in the game's left-handed axes: +X right, +Y up, +Z forward.
// Angles are degrees. Cross is the plain component formula, so Cross(forward, right) == up.

#include "platform/math/Types.h"

#include <cmath>

namespace eng::Vector3
{

inline constexpr Vec3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 left{-1.0f, 0.0f, 0.0f};

// Vectors shorter than this normalise to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;

float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
// Unit vector along v; zero (never NaN) when v is shorter than kNormalizeEpsilon.
Vec3 Normalize(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t); // t clamped to 0..1
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
// Steps current towards target by at most maxDistanceDelta, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
// Turns the direction of a towards b and blends the length linearly; t clamped to 0..1.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
Vec3 SlerpUnclamped(const Vec3& a, const Vec3& b, float t);

// Unsigned angle between the two directions, 0..180; 0 when either is zero.
float Angle(const Vec3& from, const Vec3& to);
// Angle(from, to) with the sign of Dot(axis, Cross(from, to)), so turning the way a positive
// rotation about axis turns is positive: SignedAngle(forward, right, up) == +90.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

// Component of v along onNormal (any length); zero when onNormal is zero.
Vec3 Project(const Vec3& v, const Vec3& onNormal);
// v with its component along planeNormal removed.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
// v shortened to maxLength when longer.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
// Mirror of inDirection off the plane with the given unit normal.
Vec3 Reflect(const Vec3& inDirection, const Vec3& inNormal);
Vec3 Scale(const Vec3& a, const Vec3& b); // component-wise product
Vec3 Min(const Vec3& a, const Vec3& b);   // component-wise
// v on the ground plane (its height dropped), and that vector's length.
inline Vec3 Flat(const Vec3& v)
{
    return Vec3(v.x, 0.0f, v.z);
}
inline float FlatMagnitude(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}
Vec3 Max(const Vec3& a, const Vec3& b); // component-wise

// The critically damped spring of Mathf::SmoothDamp on a point; maxSpeed caps the length of the
// velocity (Infinity for none). Never overshoots the target.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);

} // namespace eng::Vector3

namespace eng::Vector2
{

inline constexpr Vec2 zero{0.0f, 0.0f};
inline constexpr Vec2 one{1.0f, 1.0f};
inline constexpr Vec2 up{0.0f, 1.0f};
inline constexpr Vec2 down{0.0f, -1.0f};
inline constexpr Vec2 right{1.0f, 0.0f};
inline constexpr Vec2 left{-1.0f, 0.0f};

float Dot(const Vec2& a, const Vec2& b);
float Magnitude(const Vec2& v);
float SqrMagnitude(const Vec2& v);
Vec2 Normalize(const Vec2& v); // zero when shorter than Vector3::kNormalizeEpsilon
float Distance(const Vec2& a, const Vec2& b);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t); // t clamped to 0..1
Vec2 LerpUnclamped(const Vec2& a, const Vec2& b, float t);
Vec2 MoveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta);
float Angle(const Vec2& from, const Vec2& to); // unsigned, 0..180
// Positive when turning from onto to is counter-clockwise (x right, y up).
float SignedAngle(const Vec2& from, const Vec2& to);
// v turned 90 degrees counter-clockwise.
Vec2 Perpendicular(const Vec2& v);
Vec2 ClampMagnitude(const Vec2& v, float maxLength);
Vec2 Reflect(const Vec2& inDirection, const Vec2& inNormal);
Vec2 Scale(const Vec2& a, const Vec2& b);
Vec2 Min(const Vec2& a, const Vec2& b);
Vec2 Max(const Vec2& a, const Vec2& b);
Vec2 SmoothDamp(const Vec2& current, const Vec2& target, Vec2& velocity, float smoothTime, float maxSpeed,
                float deltaTime);

} // namespace eng::Vector2
