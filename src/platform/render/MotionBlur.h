#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace eng
{

// The motion-blur image effect: on the main camera's object, each frame keeps `amount` of the
// one before. The enabled switch turns it on and off.
class MotionBlur final : public Behaviour
{
public:
    float amount() const { return mAmount; } // 0..0.95, share of the previous frame kept
    void SetAmount(float amount);

    static void Bind(Binder<MotionBlur>& b);

private:
    float mAmount = 0.6f;
};

} // namespace eng
