/*
 * Builds the bike at start-up and runs its per-frame work, while the physics step works on the
 * same fields. Awake must finish first: Update and the physics step both use the rigid body, the
 * handlebar rest rotation and the two wheel entries it sets. Update turns values left by the last
 * physics step (steer, speed, shifting, the front steer angle) into the handlebar turn, the
 * visible lean and wheelie, and the roll correction of the rigid body. Gear changes go through one
 * pair of shift functions, called from the keys here in manual mode and from the physics step in
 * automatic mode.
 */
#include "bike/BikeControl.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace game
{

using namespace eng;

namespace
{
constexpr float kUpshiftLockout = 1.0f;   // s
constexpr float kDownshiftLockout = 0.1f; // s
// Throttle and steering run from -1 to +1; the step multiplies them into torques and angles.
const FieldLimits kControlRange = FieldLimits::Between(-1.0, 1.0);
} // namespace

void BikeControl::Awake()
{
    // Neutral belongs to the manual gearbox. Left at its default of true it would hold the motor
    // torque at zero in DriveAndSteer.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = GetComponent<Rigidbody>();
    // Taken before any steering is applied, because Update multiplies the steer angle onto this
    // rest pose every frame.
    SteerRotation = bikeSetting.bikeSteer->localRotation();

    // wheels is also a bound field, so entries it already holds are dropped. The order of the two
    // additions matters: index 0 is treated as the front wheel and index 1 as the rear.
    wheels.clear();
    wheels.reserve(2);
    wheels.push_back(SetWheelComponent(bikeWheels.wheels.wheelFront.Get(), bikeWheels.wheels.AxleFront.Get(),
                                       false, bikeSetting.maxSteerAngle));
    // The rear wheel drives and has a steering lock of 0, so the shared steering formula gives it
    // an angle of 0.
    wheels.push_back(
        SetWheelComponent(bikeWheels.wheels.wheelBack.Get(), bikeWheels.wheels.AxleBack.Get(), true, 0.0f));

    for (WheelComponent& w : wheels)
    {
        Transform* t = w.collider->transform();
        Vec3 local = t->localPosition();
        // Puts both colliders on the bike's centre plane, so the ground pushes on them without a
        // sideways lever arm. Height and fore-aft position stay as placed.
        t->SetLocalPosition(Vec3(0.0f, local.y, local.z));

        WheelCollider& c = *w.collider;
        const WheelSetting& ws = bikeWheels.setting;
        c.suspensionDistance = ws.Distance;
        c.suspensionSpring.spring = bikeSetting.springs;
        c.suspensionSpring.damper = bikeSetting.dampers;
        c.radius = ws.Radius;
        c.mass = ws.Weight;
        // A solid disc of the wheel's weight, so the spin inertia scales with the bike.
        c.spinInertia = 0.5f * ws.Weight * ws.Radius * ws.Radius;
        c.forwardFriction.extremumSlip = 0.4f;
        c.forwardFriction.asymptoteSlip = 0.8f;
        c.forwardFriction.asymptoteValue = 0.5f;
        c.forwardFriction.stiffness = bikeSetting.stiffness;
        c.sidewaysFriction.extremumSlip = 0.2f;
        c.sidewaysFriction.asymptoteSlip = 0.5f;
        c.sidewaysFriction.asymptoteValue = 0.75f;
        // The front wheel keeps this grip; WheelPass overwrites the rear wheel's two stiffness
        // values every step.
        c.sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

// The collider gets an object of its own with the bike's rotation, not the wheel's, because
// SpinWheel keeps turning the visible wheel.
WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer)
{
    if (wheel == nullptr || axle == nullptr)
        throw NullReferenceError("BikeControl: a wheel or axle is not set");
    GameObject* object = GameObject::Create(wheel->gameObject()->name() + "WheelCollider", transform());
    object->SetLayer(gameObject()->layer());
    object->transform()->SetPositionAndRotation(wheel->position(), transform()->rotation());
    WheelComponent w;
    w.collider = object->AddComponent<WheelCollider>();
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    w.pos_y = object->transform()->localPosition().y;
    // GroundContact moves the axle around this rest height, by at most the suspension distance up
    // or down.
    w.startPos = axle->localPosition();
    w.rotation = 0.0f;
    return w;
}

// In a manual gearbox neutral lies between reverse and first: gear 0 becomes gear 0 with
// NeutralGear set, and the next call gives gear 1. An automatic goes from 0 straight to 1.
void BikeControl::ShiftUp()
{
    const float clock = Time::timeSinceLevelLoad();
    // One lockout covers both directions: an upshift at 12.0 s blocks every shift until 13.0 s.
    // Without it AutomaticGears could climb a gear on each physics step.
    if (clock < shiftDelay) return;
    // The size is cast before the subtraction, so an empty gear list gives -1 and returns here
    // instead of wrapping to a huge unsigned value.
    if (currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    bikeSounds.switchGear->Play();
    if (!bikeSetting.automaticGear && currentGear == 0)
    {
        if (NeutralGear)
        {
            NeutralGear = false;
            currentGear = 1;
        }
        else
            NeutralGear = true;
    }
    else
        ++currentGear;
    // EngineSound takes 0.1 off this each step, so the low engine sound holds for about ten steps;
    // a downshift starts at 2.0 and holds about twice as long.
    shiftTime = 1.0f;
    shiftDelay = clock + kUpshiftLockout;
}

// Mirrors ShiftUp: a manual gearbox goes from first to neutral to reverse, an automatic from 1
// straight to 0.
void BikeControl::ShiftDown()
{
    const float clock = Time::timeSinceLevelLoad();
    if (clock < shiftDelay) return;
    // An automatic gearbox has nothing below reverse, even when NeutralGear was set from outside.
    if (currentGear <= 0 && (!NeutralGear || bikeSetting.automaticGear)) return;
    bikeSounds.switchGear->Play();
    if (bikeSetting.automaticGear)
        --currentGear;
    else if (currentGear == 0)
        NeutralGear = false;
    else if (currentGear == 1)
    {
        if (!NeutralGear)
        {
            NeutralGear = true;
            currentGear = 0;
        }
    }
    else
        --currentGear;
    shiftTime = 2.0f;
    shiftDelay = clock + kDownshiftLockout;
}

void BikeControl::Update()
{
    const float dt = Time::deltaTime();
    if (activeControl && !bikeSetting.automaticGear)
    {
        if (Input::GetKeyDown(KeyCode::PageUp)) ShiftUp();
        if (Input::GetKeyDown(KeyCode::PageDown)) ShiftDown();
    }
    steer2 = Mathf::LerpAngle(steer2, -(steer * bikeSetting.maxSteerAngle), dt * 10.0f);
    // The lean grows with speed up to 100: at speed 50 the target is half of steer2 * maxTurn.
    MotorRotation = Mathf::LerpAngle(
        MotorRotation, steer2 * bikeSetting.maxTurn * Mathf::Clamp(speed / 100.0f, 0.0f, 1.0f), dt * 5.0f);
    if (bikeSetting.bikeSteer && !wheels.empty())
        bikeSetting.bikeSteer->SetLocalRotation(
            SteerRotation * Quaternion::Euler(0.0f, wheels[0].collider->steerAngle, 0.0f));

    // After a crash the roll correction below is skipped, so the rigid body can tumble freely.
    if (crash)
    {
        bikeSetting.MainBody->SetLocalRotation(Quaternion::identity);
        Wheelie = 0.0f;
        return;
    }

    const float worldRoll = transform()->eulerAngles().z;
    // Euler roll reads near 180 once the bike has pitched past vertical. Aiming for 180 there
    // turns a roll of 170 by +10 instead of -170, so the body is not spun over.
    flipRotate = (worldRoll > 90.0f && worldRoll < 270.0f) ? 180.0f : 0.0f;

    Wheelie = Mathf::Clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
    // Nitro sets shifting only above speed 5, which keeps the divisor above 0.1. The wheelie rises
    // at speedWheelie degrees per second at speed 50 and half as fast at 100.
    if (shifting)
        Wheelie += bikeSetting.speedWheelie * dt / (speed / 50.0f);
    else
        Wheelie = Mathf::MoveTowards(Wheelie, 0.0f, 2.0f * bikeSetting.speedWheelie * dt * 1.3f);

    const float z = transform()->localEulerAngles().z;
    // Both rotations carry the same roll correction; only the visible body's adds the wheelie
    // pitch and the lean, so the physical body stays upright.
    deltaRotation1 = Quaternion::Euler(-Wheelie, 0.0f, flipRotate - z + MotorRotation);
    deltaRotation2 = Quaternion::Euler(0.0f, 0.0f, flipRotate - z);
    // Multiplying on the right rolls the body about its own forward axis, which leaves heading and
    // pitch alone.
    myRigidbody->MoveRotation(myRigidbody->rotation() * deltaRotation2);
    bikeSetting.MainBody->SetLocalRotation(deltaRotation1);
}

void BikeControl::OnCollisionEnter(const Collision&)
{
    bikeSounds.lowCrash->Play();
}

void BikeControl::Bind(Binder<BikeControl>& b)
{
    // currentGear has only a lower limit here because its upper end depends on the gear list;
    // UpdateEngine reads gears.at(currentGear), which throws for an index past the end.
    b.MB_FIELD(controlMode)
        .MB_FIELD(activeControl)
        .MB_FIELD(bikeWheels)
        .MB_FIELD(bikeLights)
        .MB_FIELD(bikeSounds)
        .MB_FIELD(bikeParticles)
        .MB_FIELD(Particle, FieldLimits::FixedSize())
        .MB_FIELD(bikeSetting)
        .MB_FIELD(SteerRotation)
        .MB_FIELD(grounded)
        .MB_FIELD(MotorRotation)
        .MB_FIELD(crash)
        .MB_FIELD(steer, kControlRange)
        .MB_FIELD(brake)
        .MB_FIELD(slip)
        .MB_FIELD(Backward)
        .MB_FIELD(steer2)
        .MB_FIELD(accel, kControlRange)
        .MB_FIELD(shifmotor)
        .MB_FIELD(curTorque)
        .MB_FIELD(powerShift)
        .MB_FIELD(shift)
        .MB_FIELD(flipRotate)
        .MB_FIELD(speed)
        .MB_FIELD(efficiencyTable)
        .MB_FIELD(efficiencyTableStep)
        .MB_FIELD(shiftDelay)
        .MB_FIELD(Pitch)
        .MB_FIELD(PitchDelay)
        .MB_FIELD(shiftTime)
        .MB_FIELD(currentGear, FieldLimits::AtLeast(0))
        .MB_FIELD(NeutralGear)
        .MB_FIELD(motorRPM)
        .MB_FIELD(wantedRPM)
        .MB_FIELD(w_rotate)
        .MB_FIELD(myRigidbody)
        .MB_FIELD(shifting)
        .MB_FIELD(Wheelie)
        .MB_FIELD(deltaRotation1)
        .MB_FIELD(deltaRotation2)
        .MB_FIELD(accelFwd, kControlRange)
        .MB_FIELD(accelBack, kControlRange)
        .MB_FIELD(steerAmount, kControlRange)
        .MB_FIELD(wheels, FieldLimits::FixedSize())
        .MB_OP(ShiftUp)
        .MB_OP(ShiftDown);
}

REGISTER_CLASS(BikeControl, eng::Behaviour);

} // namespace game
