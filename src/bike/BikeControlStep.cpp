// The physics step of BikeControl, in the order the wheels and effects depend on.

#include "bike/BikeControl.h"
#include "bike/WheelSkidmarks.h"

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <cmath>
#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
// Speed thresholds and limits in this class use these units: 5 is about 1.85 m/s and 100 about 37
// m/s.
constexpr float kSpeedUnits = 2.7f;            // speed units per m/s
constexpr float kCoastBrake = 3000.0f;         // N·m per wheel with the throttle exactly closed
constexpr float kOverSpeedBrake = 2000.0f;     // N·m on the driven wheel above the speed limit
constexpr float kAirborneDownForce = 10000.0f; // N, per airborne wheel
constexpr float kRevLimit = 5500.0f;
constexpr float kRevDrop = 5200.0f;
constexpr float kMaxRpmTarget = 5500.0f;

// Accepts null, so a wheel without a skidmark component needs no check at the call, and leaves the
// component untouched when its state already matches.
void SetEnabledIfChanged(Component* b, bool enabled)
{
    if (b != nullptr && b->enabled() != enabled) b->SetEnabled(enabled);
}
} // namespace

// The order carries data. Speed comes first because nearly every stage reads it; input and gear
// are settled before the wheels; WheelPass leaves the engine sample and curTorque for
// UpdateEngine, whose drive torque DriveAndSteer then applies.
void BikeControl::FixedUpdate()
{
    speed = Vector3::Magnitude(myRigidbody->velocity()) * kSpeedUnits;
    ApplyBodyConstraints();
    ReadInput();
    BrakeLights();
    if (bikeSetting.automaticGear) AutomaticGears();
    ReverseLatch();
    // Eases towards the throttle's target by a tenth of the gap per step: full throttle from rest
    // gives 550, then 1045. It follows ReverseLatch because that can change the sign of accel.
    wantedRPM = 0.1f * (kMaxRpmTarget * accel) + 0.9f * wantedRPM;
    WheelPass();
    UpdateEngine();
    DriveAndSteer();
    EngineSound();
}

// Running every step also undoes the centre of mass that GroundContact sets in the air, so that
// value lasts only until the next step begins.
void BikeControl::ApplyBodyConstraints()
{
    Rigidbody& body = *myRigidbody;
    if (crash)
    {
        body.SetConstraints(kFreezeNone);
        body.SetFreezeRoll(false);
        body.SetCenterOfMass(Vec3(0.0f));
    }
    else
    {
        body.SetFreezeRoll(true);
        body.SetCenterOfMass(bikeSetting.shiftCentre);
    }
}

// Touch mode sets only throttle and steering and leaves brake and shift as they are, while simple
// mode rewrites all four each step. Both limit how fast steer moves: from centre to full lock
// takes about 15 steps by touch and 10 by axis.
void BikeControl::ReadInput()
{
    if (!activeControl)
    {
        steer = 0.0f;
        accel = 0.0f;
        shift = false;
        brake = false;
    }
    else if (controlMode == ControlMode::touch)
    {
        accel = accelFwd != 0.0f ? accelFwd : accelBack;
        steer = Mathf::MoveTowards(steer, steerAmount, 0.07f);
    }
    else if (controlMode == ControlMode::simple)
    {
        shift = false;
        accel = 0.0f;
        brake = false;
        if (crash)
        {
            steer = 0.0f;
            return;
        }
        steer = Mathf::MoveTowards(steer, Input::GetAxis("Horizontal"), 0.1f);
        accel = Input::GetAxis("Vertical");
        brake = Input::GetButton("Jump");
        shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    }
}

// The first two cases handle a change of direction and return even when the bike is still too fast
// to shift, so the rev rules cannot act against the driver's throttle. Reverse engages below speed
// 1, first gear from reverse below 5.
void BikeControl::AutomaticGears()
{
    if (currentGear == 1 && accel < 0.0f)
    {
        if (speed < 1.0f) ShiftDown();
        return;
    }
    if (currentGear == 0 && accel > 0.0f)
    {
        if (speed < 5.0f) ShiftUp();
        return;
    }
    // Requiring open throttle for an upshift and gear 2 or higher for a downshift keeps the rev
    // rules from entering or leaving reverse.
    if (motorRPM > bikeSetting.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake)
        ShiftUp();
    else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2)
        ShiftDown();
}

// Backward is set near standstill and cleared in any gear but reverse. While it holds, the
// throttle sign is flipped: pulling back becomes positive and drives, pushing forward becomes
// negative and brakes. Selecting reverse while still rolling faster does not flip it, so pulling
// back brakes first.
void BikeControl::ReverseLatch()
{
    if (speed < 1.0f) Backward = true;
    if (currentGear != 0) Backward = false;
    // The threshold is positive only for a negative reverse ratio: -4 allows the flip below speed
    // 40.
    if (currentGear == 0 && Backward && speed < -10.0f * bikeSetting.gears.at(0)) accel = -accel;
}

void BikeControl::WheelPass()
{
    mSampleSum = 0.0f;
    mSampleCount = 0;
    for (size_t i = 0; i < wheels.size(); ++i)
    {
        WheelComponent& w = wheels[i];
        const bool front = i == 0;
        if (w.drive) SampleEngine(w);
        SetWheelColliders(w);
        Brakes(w, front);
        if (!front)
        {
            // Brakes must run first: slip starts at 0 and only its easing there makes it usable as
            // a divisor. A slip of 2 halves the rear grip.
            const float k = bikeSetting.stiffness / slip;
            w.collider->forwardFriction.stiffness = k;
            w.collider->sidewaysFriction.stiffness = k;
        }
        // Inside the wheel loop, so with two wheels the reserve drains by 20 and refills by 10 per
        // second.
        Nitro();
        SpinWheel(w);
        GroundContact(w, static_cast<int>(i), front);
    }
}

// In neutral the revs follow the throttle, and with the handbrake on in reverse or first they do
// so at half that level, since the wheel is held. Otherwise the driven wheel's own speed is the
// sample.
void BikeControl::SampleEngine(const WheelComponent& w)
{
    if (NeutralGear)
        mSampleSum += 2.0f * bikeSetting.idleRPM * accel;
    else if (brake && currentGear <= 1)
        mSampleSum += accel * bikeSetting.idleRPM;
    else
        mSampleSum += w.collider->rpm();
    ++mSampleCount;
}

// Swaps the two colliders of a wheel: the wheel collider while riding, the solid one on the
// visible wheel after a crash, so both do not push on the ground together.
void BikeControl::SetWheelColliders(WheelComponent& w)
{
    Collider* visible = w.wheel->gameObject()->GetComponent<Collider>();
    SetEnabledIfChanged(w.collider.Get(), !crash);
    if (visible != nullptr && visible->enabled() != crash) visible->SetEnabled(crash);
}

void BikeControl::Brakes(WheelComponent& w, bool front)
{
    WheelCollider& c = *w.collider;
    if (!brake && accel >= 0.0f)
    {
        c.brakeTorque = accel == 0.0f ? kCoastBrake : 0.0f;
        slip = slip + 0.02f * (1.0f - slip);
        // The angle to hold once braking starts. Brakes then puts the wheel back to it every step
        // and SpinWheel adds just one step's turn, so the wheel looks held.
        w_rotate = w.rotation;
        return;
    }
    // The handbrake alone acts on the rear wheel; the front returns with its brake torque
    // unchanged and without easing slip a second time.
    if (brake && accel >= 0.0f && front) return;
    // Throttle against the handbrake pulls slip towards slipBrake and loosens the rear. Otherwise
    // it returns towards 1, ten times slower while moving, so a slide does not end abruptly.
    if (brake && accel > 0.0f)
        slip = slip + accel * 0.01f * (bikeSetting.slipBrake - slip);
    else
        slip = slip + (speed > 1.0f ? 0.002f : 0.02f) * (1.0f - slip);
    // With a target of 0 any turning wheel counts as too fast in DriveAndSteer, which cuts its
    // motor torque.
    wantedRPM = 0.0f;
    c.brakeTorque = bikeSetting.brakePower;
    w.rotation = w_rotate;
}

void BikeControl::Nitro()
{
    const float dt = Time::fixedDeltaTime();
    // shifmotor gives the reserve a dead band: it is cleared once the reserve is empty and set
    // again only above 20. Without it a held key would restart the boost after each tiny refill.
    if (shift && currentGear >= 1 && speed > 5.0f && shifmotor)
    {
        shifting = true;
        if (powerShift == 0.0f) shifmotor = false;
        powerShift = Mathf::MoveTowards(powerShift, 0.0f, dt * 10.0f);
        curTorque = powerShift > 0.0f ? bikeSetting.shiftPower : bikeSetting.bikePower;
    }
    else
    {
        shifting = false;
        if (powerShift > 20.0f) shifmotor = true;
        powerShift = Mathf::MoveTowards(powerShift, 100.0f, dt * 5.0f);
        curTorque = bikeSetting.bikePower;
    }
    NitroEffects();
}

void BikeControl::SpinWheel(WheelComponent& w)
{
    const float dt = Time::fixedDeltaTime();
    // RPM times 6 is degrees per second: 300 RPM over a 0.02 s step turns the wheel 36 degrees.
    // Wrapping at 360 keeps the float precise on long rides.
    w.rotation = Mathf::Repeat(w.rotation + dt * w.collider->rpm() * 360.0f / 60.0f, 360.0f);
    w.wheel->SetLocalRotation(Quaternion::Euler(w.rotation, 0.0f, 0.0f));
}

void BikeControl::GroundContact(WheelComponent& w, int index, bool front)
{
    Transform& axle = *w.axle;
    const Vec3 axleLocal = axle.localPosition();
    WheelHit hit;
    const bool contact = w.collider->GetGroundHit(hit);
    // During a wheelie the front wheel counts as off the ground even if its collider still
    // touches, because only the visible body is raised.
    const bool onGround = contact && (!front || Wheelie == 0.0f);
    auto* skid = w.collider->gameObject()->GetComponent<WheelSkidmarks>();
    const float travel = bikeWheels.setting.Distance;
    float y;
    if (!onGround)
    {
        grounded = false;
        SetEnabledIfChanged(skid, false);
        SurfaceAirborne(index);
        y = w.startPos.y - travel;
        // Asks the colliders, not the wheelie state, so a wheelie on the ground adds no force. In
        // a real jump the branch runs for each wheel, giving 20000 N downward in total.
        if (BothWheelsAirborne())
        {
            myRigidbody->SetCenterOfMass(Vec3(0.0f, 0.2f, 0.0f));
            myRigidbody->SetAngularDrag(1.0f);
            myRigidbody->AddForce(Vec3(0.0f, -kAirborneDownForce, 0.0f), ForceMode::Force);
        }
    }
    else
    {
        if (bikeParticles.brakeParticlePrefab) SurfaceEffect(w, index, front, hit);
        const Vec3 d = w.wheel->position() - hit.point;
        // Gap between the wheel's underside and the ground along the bike's up axis. A centre 0.45
        // above the hit with radius 0.4 gives 0.05, and the axle drops by that much within the
        // suspension travel.
        const float h = Vector3::Dot(d, transform()->up()) - w.collider->radius;
        y = Mathf::Clamp(axleLocal.y - h, w.startPos.y - travel, w.startPos.y + travel);
        myRigidbody->SetAngularDrag(crash ? 0.0f : 10.0f);
        grounded = true;
        SetEnabledIfChanged(skid, true);
    }
    axle.SetLocalPosition(Vec3(axleLocal.x, y, axleLocal.z));
}

bool BikeControl::BothWheelsAirborne()
{
    if (wheels.size() < 2 || !wheels[0].collider || !wheels[1].collider)
    {
        LogOnce(mWheelsLogged,
                fmt::format("BikeControl on '{}': the airborne assist needs a front and a rear wheel "
                            "collider ({} wheels set up); it is off",
                            gameObject()->name(), wheels.size()));
        return false;
    }
    // The grounded field cannot serve here, as it holds only the wheel handled last.
    return !wheels[0].collider->isGrounded() && !wheels[1].collider->isGrounded();
}

void BikeControl::UpdateEngine()
{
    const float sample = mSampleCount >= 2 ? mSampleSum / static_cast<float>(mSampleCount) : mSampleSum;
    const float ratio = bikeSetting.gears.at(static_cast<size_t>(currentGear));
    // The absolute value keeps revs positive with a negative reverse ratio. Each step takes 5% of
    // the new value: a wheel at 500 RPM with ratio 4 moves 1000 to 1050.
    motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(sample * ratio);
    // Dropping below the limit instead of clamping makes the revs bounce there.
    if (motorRPM > kRevLimit) motorRPM = kRevDrop;
    const int last = static_cast<int>(efficiencyTable.size()) - 1;
    // Limited as a float first: the quotient can be infinite or NaN (a zero step), which no int holds.
    const float position = motorRPM / efficiencyTableStep;
    const float limited =
        std::isnan(position) ? 0.0f : Mathf::Clamp(position, 0.0f, static_cast<float>(last));
    // With the default table, 2600 RPM / 250 = 10.4 picks band 10, efficiency 0.8. At 5500 the
    // quotient 22 is limited to band 21, the last.
    const int band = static_cast<int>(limited);
    // The ratio keeps its sign here, so a negative reverse ratio drives the wheel backwards.
    mDriveTorque = curTorque * ratio * efficiencyTable.at(static_cast<size_t>(band));
}

void BikeControl::DriveAndSteer()
{
    for (WheelComponent& w : wheels)
    {
        WheelCollider& c = *w.collider;
        if (w.drive)
        {
            // The throttle acts as a speed target: a wheel already past it gets no torque. Below
            // the limits torque builds up over steps: a steady drive torque of 50 gives 50, 95,
            // 135.5 and levels off near 500.
            if (std::fabs(c.rpm()) > std::fabs(wantedRPM))
                c.motorTorque = 0.0f;
            else if (brake || accel == 0.0f || NeutralGear)
                c.motorTorque = 0.0f;
            else if ((speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                     (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0))
                c.motorTorque = 0.9f * c.motorTorque + mDriveTorque;
            else
            {
                c.motorTorque = 0.0f;
                // Replaces what Brakes set earlier in this step, and lasts only until Brakes
                // writes the torque again.
                c.brakeTorque = kOverSpeedBrake;
            }
        }
        const float maxSteerAngle = bikeSetting.maxSteerAngle;
        // Steering narrows with speed: with a lock of 30, full steer gives 30 degrees up to speed
        // 30 and 15 at 60. The lower limit of 1 prevents a division by zero at rest.
        c.steerAngle = steer * w.maxSteer / Mathf::Clamp(speed / maxSteerAngle, 1.0f, maxSteerAngle);
    }
}

} // namespace game
