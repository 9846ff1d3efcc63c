/*
 * Turns keys and gamepad axes into presses of the on-screen buttons, so both kinds of input reach
 * the bike by one path. Update compares each control's key with mKeyHeld and passes changes to
 * Relay, which sends the button a pointer event. mKeyHeld marks only presses made here, so a
 * finger's press is never released by a key. Disabling the component releases whatever the keys
 * still hold.
 */
#include "level/RidingControls.h"

#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "platform/engine/Registry.h"
#include "platform/input/Input.h"

namespace game
{

using namespace eng;

namespace
{
// Opposite controls share an axis with opposite signs, so an axis can't press both. At 0.3 neither
// is held; at -0.7 on "Vertical" the back pedal is.
constexpr float kAxisPressed = 0.5f;
// Pointer ids of the keys' presses, apart from every real pointer's.
constexpr int kKeyPointerBase = -1000;
} // namespace

ui::Button* RidingControls::ButtonOf(int control) const
{
    switch (control)
    {
    case Throttle:
        return throttle.Get();
    case BackPedal:
        return backPedal.Get();
    case Left:
        return left.Get();
    case Right:
        return right.Get();
    case Handbrake:
        return handbrake.Get();
    case Nitro:
        return nitro.Get();
    default:
        return nullptr;
    }
}

bool RidingControls::KeyHeld(int control) const
{
    switch (control)
    {
    case Throttle:
        return Input::GetAxisRaw("Vertical") > kAxisPressed;
    case BackPedal:
        return Input::GetAxisRaw("Vertical") < -kAxisPressed;
    case Left:
        return Input::GetAxisRaw("Horizontal") < -kAxisPressed;
    case Right:
        return Input::GetAxisRaw("Horizontal") > kAxisPressed;
    case Handbrake:
        return Input::GetButton("Jump");
    case Nitro:
        return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    default:
        return false;
    }
}

void RidingControls::Start()
{
    // Listeners are added in Start rather than on each enable, so re-enabling doesn't add
    // duplicates.
    if (left) left->onPointerUp.AddListener([this] { KeepSteeringHeld(Left); });
    if (right) right->onPointerUp.AddListener([this] { KeepSteeringHeld(Right); });
}

void RidingControls::Update()
{
    for (int control = 0; control < ControlCount; ++control)
    {
        ui::Button* button = ButtonOf(control);
        if (button == nullptr) continue;
        // A press the widget lost (hidden controls) is over for the key too.
        if (mKeyHeld[control] && !button->isPressed()) mKeyHeld[control] = false;
        const bool held = KeyHeld(control);
        // A refused press leaves mKeyHeld false, so it's tried again each frame while the key
        // stays down. The key thus takes over once a finger lifts or the button becomes usable.
        if (held != mKeyHeld[control]) Relay(control, held);
    }
    ShowGearButtons();
}

// Needs a button to exist for the control; both callers check that first.
void RidingControls::Relay(int control, bool held)
{
    ui::Button* button = ButtonOf(control);
    ui::PointerEventData data;
    // Gives each control its own pointer id, so keys held together stay separate: Throttle is
    // -1000 and Right is -1003.
    data.pointerId = kKeyPointerBase - control;
    if (held)
    {
        // A finger already holds it, or it cannot be pressed now: the key adds nothing.
        if (button->isPressed() || !button->IsInteractable()) return;
        mKeyHeld[control] = true;
        button->OnPointerDown(data);
        return;
    }
    mKeyHeld[control] = false;
    button->OnPointerUp(data);
}

// Runs on the pointer-up of either steering button, whether from a finger or a key. Releasing Left
// while Right is pressed sends 1, and the reverse sends -1; if the other isn't pressed, nothing is
// sent.
void RidingControls::KeepSteeringHeld(int released)
{
    ui::Button* other = ButtonOf(released == Left ? Right : Left);
    if (other == nullptr || !other->isPressed() || !bikeCamera) return;
    bikeCamera->BikeSteer(released == Left ? 1.0f : -1.0f);
}

void RidingControls::OnDisable()
{
    ReleaseAllKeys();
}

// Sends a real pointer-up for each key press, so no button stays pressed after the component is
// off. The flag is cleared even when the button is gone, leaving no stale press for the next
// enable.
void RidingControls::ReleaseAllKeys()
{
    for (int control = 0; control < ControlCount; ++control)
    {
        if (mKeyHeld[control] && ButtonOf(control) != nullptr) Relay(control, false);
        mKeyHeld[control] = false;
    }
}

void RidingControls::ShowGearButtons()
{
    if (!gearButtons || !bikeCamera) return;
    const BikeControl* bike = bikeCamera->bikeScript.Get();
    // With no bike to follow, the gear buttons are hidden as well.
    const bool manual = bike != nullptr && !bike->bikeSetting.automaticGear;
    if (gearButtons->activeSelf() != manual) gearButtons->SetActive(manual);
}

// Does nothing until the camera has a bike, as does ShiftDown.
void RidingControls::ShiftUp()
{
    if (bikeCamera && bikeCamera->bikeScript) bikeCamera->bikeScript->ShiftUp();
}

void RidingControls::ShiftDown()
{
    if (bikeCamera && bikeCamera->bikeScript) bikeCamera->bikeScript->ShiftDown();
}

void RidingControls::Bind(Binder<RidingControls>& b)
{
    b.MB_FIELD(bikeCamera)
        .MB_FIELD(throttle)
        .MB_FIELD(backPedal)
        .MB_FIELD(left)
        .MB_FIELD(right)
        .MB_FIELD(handbrake)
        .MB_FIELD(nitro)
        .MB_FIELD(gearButtons)
        .MB_OP(ShiftUp)
        .MB_OP(ShiftDown);
}

REGISTER_CLASS(RidingControls, eng::Behaviour);

} // namespace game
