#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// A free-cash button: asks for a rewarded video when the device is online.
class FreeCashScript : public eng::Behaviour
{
public:
    void FreeCashVideoShow();
    static void Bind(eng::Binder<FreeCashScript>& b);
};

} // namespace game
