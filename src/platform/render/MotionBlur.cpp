/*
 * Limits the blur amount to 0..0.95 and sends bound writes through the same setter.
 */
#include "platform/render/MotionBlur.h"

#include "platform/engine/Registry.h"

#include <algorithm>
#include <cmath>

namespace eng
{

void MotionBlur::SetAmount(float amount)
{
    // Clamping would let NaN through, so non-finite input becomes 0 first; 1.5 gives 0.95.
    mAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 0.95f) : 0.0f;
}

void MotionBlur::Bind(Binder<MotionBlur>& b)
{
    b.Property<float>(
        "amount", [](const MotionBlur& m) { return m.amount(); },
        [](MotionBlur& m, const float& v) { m.SetAmount(v); });
}

REGISTER_CLASS(MotionBlur, eng::Behaviour);

} // namespace eng
