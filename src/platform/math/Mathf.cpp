/*
 * Provides stateless scalar helpers, with the larger ones built on the smaller. Conversions to int
 * round first and then pass through SaturatingToInt. The angle functions reduce their input with
 * DeltaAngle, which rests on Repeat, and then continue with ordinary linear steps. SmoothDamp
 * keeps its spring velocity in a variable of the caller, which has to be passed back unchanged on
 * the next step.
 */
#include "platform/math/Mathf.h"

#include <cmath>

namespace eng::Mathf
{

namespace
{

// Casting a float outside the int range is undefined behaviour in C++, so the limits and NaN are
// dealt with before the cast.
int SaturatingToInt(float value)
{
    if (std::isnan(value)) return 0;
    // This literal rounds to 2147483648 as a float, the first value that no longer fits; the float
    // just below it is 2147483520.
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

// NaN fails both comparisons and is returned as it is.
float Clamp(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

float Abs(float value)
{
    return std::fabs(value);
}
int Abs(int value)
{
    return value < 0 ? -value : value;
}
float Min(float a, float b)
{
    return a < b ? a : b;
}
int Min(int a, int b)
{
    return a < b ? a : b;
}
float Max(float a, float b)
{
    return a > b ? a : b;
}
int Max(int a, int b)
{
    return a > b ? a : b;
}

float Min(std::initializer_list<float> values)
{
    if (values.size() == 0) return 0.0f;
    float m = *values.begin();
    for (float v : values)
        m = v < m ? v : m;
    return m;
}

float Max(std::initializer_list<float> values)
{
    if (values.size() == 0) return 0.0f;
    float m = *values.begin();
    for (float v : values)
        m = v > m ? v : m;
    return m;
}

float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

float Round(float value)
{
    // Explicit half-to-even so the result never depends on the floating-point rounding mode.
    float down = std::floor(value);
    float frac = value - down;
    if (frac > 0.5f) return down + 1.0f;
    if (frac < 0.5f) return down;
    // Reached for exact halves: -2.5 has down = -3, which is odd, so the result is -2. Infinity
    // and NaN also arrive here and come out unchanged.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

float Floor(float value)
{
    return std::floor(value);
}
float Ceil(float value)
{
    return std::ceil(value);
}
int RoundToInt(float value)
{
    return SaturatingToInt(Round(value));
}
int FloorToInt(float value)
{
    return SaturatingToInt(std::floor(value));
}
int CeilToInt(float value)
{
    return SaturatingToInt(std::ceil(value));
}

bool Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. The tiny fixed
    // floor lets two zeros compare equal, since the test is strict.
    float scale = Max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < Max(1e-6f * scale, 8.0f * std::numeric_limits<float>::min());
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value)
{
    if (a == b) return 0.0f;
    // Also works for a descending range: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Returning target itself makes arrival exact. A negative maxDelta never passes this test, so
    // the step below leads away.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // The slope is 0 at both ends; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    return from + (to - from) * (t * t * (3.0f - 2.0f * t));
}

// Uses floor rather than truncation, so negative values wrap upwards: -30 with length 360 gives
// 330.
float Repeat(float t, float length)
{
    if (length == 0.0f) return 0.0f;
    // The clamp guards against t - floor(..) * length rounding to exactly length or a hair below 0.
    float r = t - std::floor(t / length) * length;
    if (r >= length) return 0.0f;
    return Clamp(r, 0.0f, length);
}

float PingPong(float t, float length)
{
    // One period is out and back. With length 3, t = 4 gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target)
{
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20 below.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The target is moved next to current, so the result may leave 0..360: from 350 towards 10 by
    // 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    // Written as a negation so that a NaN step is caught too.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays within 0..1 for a positive step, so a long frame does not
    // make the spring blow up.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    float maxChange = Max(0.0f, maxSpeed) * smoothTime;
    // Speed is limited by shortening the distance the spring sees. With maxSpeed 10 and smoothTime
    // 0.5 the limit is 5, so from 0 towards 100 it aims at 5.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;

    // Landing on or past the original target stops the spring there.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime)
{
    // Without this, going from 350 to 10 would turn back through 340 degrees instead of on to 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace eng::Mathf
