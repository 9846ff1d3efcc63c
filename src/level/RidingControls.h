#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

#include <array>

namespace game
{

class BikeCamera;

// The glue of the on-screen riding controls:
// - the desktop's keys and gamepad press the held controls (throttle W/Up, back pedal S/Down,
//   left A/Left, right D/Right, handbrake Space, nitro Shift), so the bike is ridden through the
//   same touch path and the buttons show pressed;
// - releasing one steering control while the other is held sends the held one's value again;
// - the gear buttons show while the followed bike has a manual gearbox and shift it.
class RidingControls : public eng::Behaviour
{
public:
    eng::Ref<BikeCamera> bikeCamera;
    eng::Ref<eng::ui::Button> throttle;
    eng::Ref<eng::ui::Button> backPedal;
    eng::Ref<eng::ui::Button> left;
    eng::Ref<eng::ui::Button> right;
    eng::Ref<eng::ui::Button> handbrake;
    eng::Ref<eng::ui::Button> nitro;
    eng::Ref<eng::GameObject> gearButtons; // shown for a manual gearbox only

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ShiftUp();
    void ShiftDown();

    static void Bind(eng::Binder<RidingControls>& b);

private:
    enum Control
    {
        Throttle,
        BackPedal,
        Left,
        Right,
        Handbrake,
        Nitro,
        ControlCount
    };
    eng::ui::Button* ButtonOf(int control) const;
    bool KeyHeld(int control) const;
    void Relay(int control, bool held);
    void KeepSteeringHeld(int released);
    void ReleaseAllKeys();
    void ShowGearButtons();

    std::array<bool, ControlCount> mKeyHeld{}; // pressed by a key, not a pointer
};

} // namespace game
