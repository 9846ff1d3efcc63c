#pragma once

// Scalar game-math helpers. Angles are in degrees. Every function that takes a time step gets it
// explicitly, so the helpers work the same inside fixed steps, frames and tests.

#include <initializer_list>
#include <limits>

namespace eng::Mathf
{

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float: "anything above zero" tests read `x > Epsilon`.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

float Abs(float value);
int Abs(int value);
float Min(float a, float b);
float Min(std::initializer_list<float> values); // 0 for an empty list
int Min(int a, int b);
float Max(float a, float b);
float Max(std::initializer_list<float> values); // 0 for an empty list
int Max(int a, int b);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float value);

// Rounding to the nearest whole number sends halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float Round(float value);
float Floor(float value);
float Ceil(float value);
// The integer versions saturate at the int range; NaN gives 0.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

// True when a and b differ by no more than float rounding would explain.
bool Approximately(float a, float b);

// a + (b - a) * t with t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Steps current towards target by at most maxDelta, never past it; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// from + (to - from)(3t^2 - 2t^3) with t clamped to 0..1.
float SmoothStep(float from, float to, float t);

// t wrapped into [0, length).
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);

// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp the short way round; t clamped to 0..1. The result continues from a, it is not wrapped.
float LerpAngle(float a, float b, float t);
// MoveTowards the short way round; reaching target returns target as given.
float MoveTowardsAngle(float current, float target, float maxDelta);

// One step of a critically damped spring from current towards target. `velocity` is the spring's
// state, read and updated in place; smoothTime is roughly the time to reach the target (seconds,
// at least 1e-4); maxSpeed caps the speed (Infinity for none, negative counts as 0); deltaTime is
// the step in seconds (0 or less leaves everything as is). Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// SmoothDamp towards the target angle the short way round; the result continues from current.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

} // namespace eng::Mathf
