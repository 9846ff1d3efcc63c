#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

namespace game
{

// The results screen's two numbers, rewritten from the profile every frame as every label of a
// stored value is: the reward just paid ("TotalEarning") and the balance ("Earning").
class ResultsBalance : public eng::Behaviour
{
public:
    eng::Ref<eng::ui::Text> rewardText;
    eng::Ref<eng::ui::Text> balanceText;

    void Update() override;

    static void Bind(eng::Binder<ResultsBalance>& b);
};

} // namespace game
