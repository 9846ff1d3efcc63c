/*
 * Follows the chosen bike with the level's camera, fills the riding HUD and passes touch input to
 * the bike. Awake picks the target by vehicle index and Start copies that bike's viewpoints and
 * rider. Update then refreshes the bike's components, handles keys, and sets the HUD and field of
 * view, while LateUpdate places the camera. `Switch` selects the view and is shared by the C key,
 * the on-screen button and the placement code. The control operations do nothing until a bike
 * script has been found.
 */
#include "level/BikeCamera.h"

#include "level/LevelChoice.h"
#include "level/LevelServices.h"
#include "level/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/ui/RectTransform.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game
{

using namespace eng;

namespace
{
const Color kGearNeutral{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGearForward{0.0f, 1.0f, 0.0f, 1.0f};
const Color kGearReverse{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kBaseFov = 60.0f;
constexpr float kMaxFov = 90.0f;
constexpr float kViewBlendRate = 5.0f; // per second, toward a fixed viewpoint

// A touch value the bike accepts: finite and within -1..1.
float ControlValue(float amount)
{
    // Infinity counts as no input here, where the clamp alone would turn it into full input.
    if (!std::isfinite(amount)) return 0.0f;
    return Mathf::Clamp(amount, -1.0f, 1.0f);
}

void WriteInteger(std::string& out, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
    // of room and its error is ignored.
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    (void)error;
    out.assign(digits, end);
}

bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Sets a label's text and colour only when they change.
void SetLabel(ui::Text* label, const std::string& text, const Color& color)
{
    if (label == nullptr) return;
    if (label->text() != text) label->SetText(text);
    if (!SameColor(label->color(), color)) label->SetColor(color);
}
} // namespace

void BikeUIClass::Bind(Binder<BikeUIClass>& b)
{
    b.MB_FIELD(tachometerNeedle).MB_FIELD(barShiftGUI).MB_FIELD(speedText).MB_FIELD(GearText);
}

// The angle grows by 1° per 20 rpm: 0 rpm gives -175, 3500 gives 0, and 5300 or more gives 90. NaN
// is treated as 0 rpm, since it would pass through the arithmetic. UpdateHud negates the result
// when turning the needle.
float BikeCamera::NeedleAngle(float motorRPM)
{
    if (std::isnan(motorRPM)) motorRPM = 0.0f;
    return Mathf::Clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
}

void BikeCamera::Awake()
{
    // Room for any text the two labels are given, so later assignments reuse the same storage.
    mSpeedText.reserve(15);
    mGearText.reserve(15);
    // The same choice, and the same fallback, as the level set-up that activates the bike.
    const int index = LevelChoice::CurrentVehicleIndex(static_cast<int>(bikes.size()));
    // A negative index leaves `target` as it was bound; if that is empty too, Start reports it.
    if (index >= 0) target = bikes[static_cast<size_t>(index)];
}

void BikeCamera::Start()
{
    if (!target)
    {
        Log::Error("BikeCamera: no bike to follow");
        return;
    }
    RefreshTarget();
    if (!bikeScript) return;
    // Copied once, replacing the bound lists, so a later change of `target` keeps the first bike's
    // viewpoints and rider.
    cameraSwitchView = bikeScript->bikeSetting.cameraSwitchView;
    BikerMan = bikeScript->bikeSetting.bikerMan;
}

// Needs a non-null `target`, which both callers check first. Repeating it each frame lets the HUD
// and controls follow a changed target.
void BikeCamera::RefreshTarget()
{
    bikeScript = target->GetComponent<BikeControl>();
    myRigidbody = target->GetComponent<Rigidbody>();
}

void BikeCamera::Update()
{
    if (!target) return;
    RefreshTarget();
    Shortcuts();
    if (restTime != 0.0f) restTime = Mathf::MoveTowards(restTime, 0.0f, Time::deltaTime());
    UpdateHud();
    // Widens by 1° per 10 speed units: 150 gives 75°, and 300 or more stays at 90°.
    if (Camera* camera = GetComponent<Camera>(); camera != nullptr && bikeScript)
        camera->SetFieldOfView(Mathf::Clamp(bikeScript->speed / 10.0f + kBaseFov, kBaseFov, kMaxFov));
    if (Input::GetKeyDown(KeyCode::C)) AdvanceView();
}

// The camera moves after every script has moved the bike this frame.
void BikeCamera::LateUpdate()
{
    if (!target) return;
    PlaceCamera();
}

void BikeCamera::Shortcuts()
{
    if (Input::GetKeyDown(KeyCode::G)) RestBike();
    if (Input::GetKeyDown(KeyCode::R))
    {
        const std::string scene = ActiveSceneName();
        // Loading the active scene again restarts the level.
        if (!scene.empty()) Runtime::Current().scenes().LoadScene(scene);
    }
    if (Input::GetKeyDown(KeyCode::E)) PoliceLightSwitch();
}

void BikeCamera::UpdateHud()
{
    if (!bikeScript) return;
    gearst = bikeScript->currentGear;
    // Converting a NaN or an out-of-range float to int is undefined, so the value is made finite
    // and bounded before the cast. The cast drops the fraction: 87.9 shows as 87.
    const float speed = std::isfinite(bikeScript->speed) ? bikeScript->speed : 0.0f;
    const float shown = Mathf::Clamp(speed, -99999.0f, 99999.0f);
    WriteInteger(mSpeedText, static_cast<int>(shown));
    if (BikeUI.speedText && BikeUI.speedText->text() != mSpeedText) BikeUI.speedText->SetText(mSpeedText);
    GearLabel();
    thisAngle = NeedleAngle(bikeScript->motorRPM);
    if (BikeUI.tachometerNeedle)
        BikeUI.tachometerNeedle->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, -thisAngle));
    // A reserve of 100 fills the whole bar.
    if (BikeUI.barShiftGUI) BikeUI.barShiftGUI->SetFillAmount(bikeScript->powerShift / 100.0f);
}

// The order of the tests decides the label. A manual bike shows N when in neutral, its number for
// any other non-zero gear, and R for gear 0. An automatic one shows its number only above speed 1,
// so first gear at 0.5 reads N, while gear 0 at speed 10 reads R.
void BikeCamera::GearLabel()
{
    const BikeControl& bike = *bikeScript;
    const bool automatic = bike.bikeSetting.automaticGear;
    Color color = kGearReverse;
    if (!automatic && bike.NeutralGear)
    {
        mGearText.assign("N");
        color = kGearNeutral;
    }
    else if ((!automatic && gearst != 0) || (automatic && gearst > 0 && bike.speed > 1.0f))
    {
        WriteInteger(mGearText, gearst);
        color = kGearForward;
    }
    else if (automatic && bike.speed <= 1.0f)
    {
        mGearText.assign("N");
        color = kGearNeutral;
    }
    else
        mGearText.assign("R");
    SetLabel(BikeUI.GearText.Get(), mGearText, color);
}

void BikeCamera::AdvanceView()
{
    ++Switch;
    // The range includes the list size because 0 is the chase view: three viewpoints cycle 0, 1,
    // 2, 3, 0. With none the chase view stays.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

// Gives the full chase distance when the mask is empty or nothing is hit, otherwise the distance
// to the hit. PlaceCamera multiplies its direction by the result, so that direction should have
// unit length.
float BikeCamera::AdjustLineOfSight(Vec3 origin, Vec3 direction) const
{
    RaycastHit hit;
    if (lineOfSightMask != 0 && Physics::Raycast(origin, direction, hit, distance, lineOfSightMask))
        return hit.distance;
    return distance;
}

void BikeCamera::PlaceCamera()
{
    Transform* self = transform();
    if (bikeScript && bikeScript->crash)
    {
        // The camera stays where it was and only turns after the rider, whichever view is
        // selected.
        if (BikerMan) self->LookAt(BikerMan->position());
        return;
    }
    if (Switch == 0)
    {
        // Only the yaw is damped; `yVelocity` carries the damping state from one frame to the
        // next.
        const float yaw =
            Mathf::SmoothDampAngle(self->eulerAngles().y, target->eulerAngles().y, yVelocity, smooth,
                                   std::numeric_limits<float>::infinity(), Time::deltaTime());
        self->SetRotation(Quaternion::Euler(Angle, yaw, 0.0f));
        // Must follow SetRotation, because the offset runs along the camera's new backward axis.
        // With the defaults and a clear view, the camera sits about 4.7 behind the bike and 2.7
        // above its origin.
        const Vec3 direction = -self->forward();
        const Vec3 pivot = target->position() + Vec3(0.0f, height, 0.0f);
        self->SetPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
        return;
    }
    // A negative `Switch` wraps to a huge index and fails the size test below, so it also falls
    // back to the chase view, from the next frame on.
    const size_t view = static_cast<size_t>(Switch - 1);
    if (view >= cameraSwitchView.size() || !cameraSwitchView[view])
    {
        Switch = 0;
        return;
    }
    Transform* point = cameraSwitchView[view].Get();
    // The position snaps to the viewpoint while the rotation eases in: a 0.02 s frame covers a
    // tenth of the remaining turn.
    self->SetPosition(point->position());
    self->SetRotation(
        Quaternion::Slerp(self->rotation(), point->rotation(), Time::deltaTime() * kViewBlendRate));
}

void BikeCamera::BikeAccelForward(float amount)
{
    if (bikeScript) bikeScript->accelFwd = ControlValue(amount);
}

void BikeCamera::BikeAccelBack(float amount)
{
    if (bikeScript) bikeScript->accelBack = ControlValue(amount);
}

void BikeCamera::BikeSteer(float amount)
{
    if (bikeScript) bikeScript->steerAmount = ControlValue(amount);
}

void BikeCamera::BikeHandBrake(bool HBrakeing)
{
    if (bikeScript) bikeScript->brake = HBrakeing;
}

void BikeCamera::BikeShift(bool Shifting)
{
    // The blur follows the button even when there is no bike script.
    if (auto* blur = GetComponent<MotionBlur>()) blur->SetEnabled(Shifting);
    if (bikeScript) bikeScript->shift = Shifting;
}

void BikeCamera::CameraSwitch()
{
    // The click needs a HUD with an active source and a clip, but the view advances regardless.
    UIManager* hud = UIManager::instance.Get();
    if (hud != nullptr && hud->source && hud->click && hud->source->gameObject()->activeInHierarchy())
        hud->source->PlayOneShot(hud->click, 1.0f);
    AdvanceView();
}

void BikeCamera::RestBike()
{
    // Ignored during the cool-down, which Update runs down, so repeated presses cannot stack the
    // upward force.
    if (restTime != 0.0f || !myRigidbody) return;
    myRigidbody->AddForce(Vec3(0.0f, kResetForce, 0.0f));
    // Stands the bike upright, facing the camera's heading and not its own.
    myRigidbody->MoveRotation(Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
    restTime = kResetCooldown;
}

// Finds the component by its registered class name and sets the field by name, so this code needs
// no header for it. `PLValue` flips only when such a component exists, and the first match ends
// the search.
void BikeCamera::PoliceLightSwitch()
{
    if (!target) return;
    const ClassRegistry& registry = ClassRegistry::Instance();
    for (const auto& component : target->gameObject()->components())
    {
        const ClassInfo* info = registry.For(component.get());
        if (info == nullptr || info->name != "PoliceLights") continue;
        PLValue = PLValue + 1 > 1 ? 0 : PLValue + 1;
        registry.Set(component.get(), "activeLight", Json(PLValue == 1));
        return;
    }
}

void BikeCamera::Bind(Binder<BikeCamera>& b)
{
    // The two text buffers stay unbound, as the HUD rewrites them on each update.
    b.MB_FIELD(bikes)
        .MB_FIELD(target)
        .MB_FIELD(BikerMan)
        .MB_FIELD(smooth)
        .MB_FIELD(distance)
        .MB_FIELD(height)
        .MB_FIELD(Angle)
        .MB_FIELD(cameraSwitchView)
        .MB_FIELD(BikeUI)
        .MB_FIELD(lineOfSightMask)
        .MB_FIELD(yVelocity)
        .MB_FIELD(xVelocity)
        .MB_FIELD(Switch)
        .MB_FIELD(gearst)
        .MB_FIELD(thisAngle)
        .MB_FIELD(restTime)
        .MB_FIELD(myRigidbody)
        .MB_FIELD(bikeScript)
        .MB_FIELD(PLValue)
        .MB_OP(BikeAccelForward)
        .MB_OP(BikeAccelBack)
        .MB_OP(BikeSteer)
        .MB_OP(BikeHandBrake)
        .MB_OP(BikeShift)
        .MB_OP(CameraSwitch)
        .MB_OP(RestBike)
        .MB_OP(PoliceLightSwitch)
        .MB_OP(AdjustLineOfSight);
}

REGISTER_CLASS(BikeCamera, eng::Behaviour);

} // namespace game
