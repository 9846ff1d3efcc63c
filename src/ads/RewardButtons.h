#pragma once

// Buttons that ask for a rewarded video after checking for a network connection.

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game
{

class FreeCashScript : public eng::Behaviour
{
public:
    void FreeCashVideoShow();
    static void Bind(eng::Binder<FreeCashScript>& b);
};

class DailyRewardDoubleWork : public eng::Behaviour
{
public:
    void DailyRewardDouble();
    static void Bind(eng::Binder<DailyRewardDoubleWork>& b);
};

} // namespace game
