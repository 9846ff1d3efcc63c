#pragma once

namespace eng
{

// Ease curves: each maps progress 0..1 to an eased 0..1 (back and elastic overshoot in between;
// every curve starts at 0 and ends at 1).
enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t is clamped to 0..1.
float Evaluate(Ease ease, float t);

} // namespace eng
