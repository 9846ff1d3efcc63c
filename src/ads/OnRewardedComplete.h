#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"

namespace game
{

// Pays whatever rewards the preference flags say are due, once per completed rewarded video.
class OnRewardedComplete : public eng::Behaviour
{
public:
    static constexpr int kFreeCashReward = 100; // cash per free-cash video
    static eng::Ref<OnRewardedComplete> instance;

    void Awake() override;
    void GiveReward();
    // What the adapters call when a rewarded video was watched: GiveReward on the live handler.
    // Without one nothing is paid (logged); the flags stay set, so the next watched video pays.
    static void RewardWatchedVideo();

    static void Bind(eng::Binder<OnRewardedComplete>& b);
};

} // namespace game
