#include "level/bubbleEffect.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace game
{

using namespace eng;

void bubbleEffect::Start()
{
    // A yoyo lap back to the start is the same as scaling the shrunk scale by 1/0.9.
    const Vec3 start = transform()->localScale();
    Tween::Get()
        .ScaleTo(transform(), start * kScale, kHalfPeriod)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUnscaled();
}

void bubbleEffect::Bind(Binder<bubbleEffect>&) {}

REGISTER_CLASS(bubbleEffect, eng::Behaviour);

} // namespace game
