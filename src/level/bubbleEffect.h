#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// A pulse of its object's scale: down to 0.9 over 0.6 s and back up by 1/0.9 over 0.6 s, for
// ever, eased in and out, in real time. It starts the first time the component is enabled; a
// tween service runs it, so disabling the component afterwards does not stop it.
class bubbleEffect : public eng::Behaviour
{
public:
    static constexpr float kScale = 0.9f;
    static constexpr float kHalfPeriod = 0.6f; // seconds

    void Start() override;

    static void Bind(eng::Binder<bubbleEffect>& b);
};

} // namespace game
