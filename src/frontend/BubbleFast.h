#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// The menus' fast pulse: while enabled, the object's scale shrinks by 0.98 over 0.2 s and grows
// back by 1/0.98 over 0.2 s, for ever, each step eased in and out and in real time. Enabling
// starts from scale 1; disabling stops both steps where they are (the scale does not jump).
class BubbleFast : public eng::Behaviour
{
public:
    int id1 = 0; // the running shrink tween, 0 when none
    int id2 = 0; // the running grow tween, 0 when none

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(eng::Binder<BubbleFast>& b);

private:
    void Shrink();
    void Grow();
};

} // namespace game
