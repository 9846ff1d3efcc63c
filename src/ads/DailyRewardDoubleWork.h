#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// The daily-reward panel's double button: asks for a rewarded video that pays the day's amount again.
class DailyRewardDoubleWork : public eng::Behaviour
{
public:
    void DailyRewardDouble();
    static void Bind(eng::Binder<DailyRewardDoubleWork>& b);
};

} // namespace game
