/*
 * Keeps a scale pulse running by chaining two tweens, each of which starts the other when it
 * completes. OnEnable starts the cycle and OnDisable breaks it through the stored ids.
 */
#include "frontend/BubbleFast.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace game
{

using namespace eng;

namespace
{
constexpr float kFactor = 0.98f;
constexpr float kStepSeconds = 0.2f;
} // namespace

void BubbleFast::OnEnable()
{
    // Disabling can stop a step midway, and without this reset the next pulse would swing around
    // that leftover scale.
    transform()->SetLocalScale(Vec3(1.0f));
    Shrink();
}

void BubbleFast::OnDisable()
{
    Tween& tween = Tween::Get();
    // Either step may be the one in progress, so both ids are cancelled; a completed tween would
    // otherwise start the next step.
    tween.Cancel(static_cast<TweenId>(id1));
    tween.Cancel(static_cast<TweenId>(id2));
    id1 = 0;
    id2 = 0;
}

void BubbleFast::Shrink()
{
    Transform* t = transform();
    // From scale 1 this aims for 0.98, and Grow then divides by the same factor to return to 1.
    id1 = static_cast<int>(Tween::Get()
                               .ScaleTo(t, t->localScale() * kFactor, kStepSeconds)
                               .SetEase(Ease::InOutSine)
                               .SetUnscaled()
                               .OnComplete([this] { Grow(); })
                               .id());
}

void BubbleFast::Grow()
{
    Transform* t = transform();
    // The exact inverse, so the pulse comes back to the scale it started from.
    id2 = static_cast<int>(Tween::Get()
                               .ScaleTo(t, t->localScale() / kFactor, kStepSeconds)
                               .SetEase(Ease::InOutSine)
                               .SetUnscaled()
                               .OnComplete([this] { Shrink(); })
                               .id());
}

void BubbleFast::Bind(Binder<BubbleFast>& b)
{
    b.MB_FIELD(id1).MB_FIELD(id2);
}

REGISTER_CLASS(BubbleFast, eng::Behaviour);

} // namespace game
