#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace eng
{
class Collider;
}

namespace game
{

class BikeCamera;
class UIManager;

// On each bike's root: entering the level's end trigger stops the camera, hides the controls,
// silences the engine, freezes the bike 0.2 s later and raises the HUD's completion flag 1.5 s
// after that; entering water stops the camera and raises the failure flag 2 s later.
class LetMissionComplete : public eng::Behaviour
{
public:
    static constexpr float kFreezeDelay = 0.2f;   // s after arrival
    static constexpr float kCompleteDelay = 1.5f; // s after the freeze
    static constexpr float kWaterDelay = 2.0f;    // s after falling in

    void OnTriggerEnter(eng::Collider* other) override;

    void Wait();
    void Wait1();
    void GameFailed();

    static void Bind(eng::Binder<LetMissionComplete>& b);

private:
    void ReachedEndPoint(eng::Collider* trigger, BikeCamera* camera);
    void FellIntoWater(BikeCamera* camera);
    void SilenceEngine();
    // The HUD and the follow camera, or false (logged once) in a scene without them.
    bool FindLevel(UIManager*& hud, BikeCamera*& camera);

    bool mMissingLogged = false;
};

} // namespace game
