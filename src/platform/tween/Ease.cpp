/*
 * Maps linear progress to eased progress with one closed formula per curve. Evaluate cleans its
 * input and picks the formula; the elastic and out-bounce shapes live in helpers, and the other
 * two bounces are mirrored from OutBounce. No state is kept, so a result depends on the arguments
 * alone.
 */
#include "platform/tween/Ease.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{
constexpr float kBack = 1.70158f;            // the usual overshoot, about 10 %
constexpr float kBackInOut = kBack * 1.525f; // the same overshoot split over both halves

// Four parabolas of equal curvature, the later three shifted and lifted so that neighbours meet at
// 1: at t = 1/d the first gives n/d² = 1 and the second 0.25 + 0.75 = 1.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t)
{
    // The ends are returned as they are because the formula misses 1: at t = 1 it gives about
    // 1.0005.
    if (t <= 0.0f || t >= 1.0f) return t;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * Mathf::PI / 3.0f)) + 1.0f;
}

float InElastic(float t)
{
    if (t <= 0.0f || t >= 1.0f) return t;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * Mathf::PI / 3.0f));
}

float InOutElastic(float t)
{
    if (t <= 0.0f || t >= 1.0f) return t;
    constexpr float c = 2.0f * Mathf::PI / 4.5f;
    // Both halves give 0.5 at t = 0.5, where the sine is −1, so they join without a jump.
    if (t < 0.5f) return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f;
    return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
}
} // namespace

float Evaluate(Ease ease, float t)
{
    // NaN is tested first because std::clamp would let it through.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Mathf::PI / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Mathf::PI / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Mathf::PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack:
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack:
    {
        float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
    {
        if (t < 0.5f)
            return (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f;
        float u = 2.0f * t - 2.0f;
        return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return OutElastic(t);
    case Ease::InOutElastic:
        return InOutElastic(t);
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half is a half-size bounce: t = 0.25 gives (1 − OutBounce(0.5)) / 2 = (1 −
        // 0.765625) / 2, about 0.117.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

} // namespace eng
