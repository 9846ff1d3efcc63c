#pragma once

#include "bike/BikeRecords.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace game
{

// The rideable bike on the root object that carries the rigid body: builds two wheel colliders,
// runs the engine and gearbox, drives the wheels every physics step, keeps the physical body
// upright while the visible body leans and pitches, and drives the bike's lights, sounds and
// particles.
class BikeControl : public eng::Behaviour
{
public:
    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false; // false: every input is held neutral
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::vector<eng::Ref<eng::GameObject>> Particle{
        4}; // surface effect per wheel index, made on first contact
    BikeSetting bikeSetting;
    eng::Quat SteerRotation = eng::Quat(1.0f, 0.0f, 0.0f, 0.0f); // handlebar rest rotation
    bool grounded = true;       // last wheel's ground contact (the rear after a step)
    float MotorRotation = 0.0f; // visual lean (degrees)
    bool crash = false;         // rider thrown off; written by the rider animation
    float steer = 0.0f;         // smoothed steering, -1 left .. +1 right
    bool brake = false;         // handbrake
    float slip = 0.0f;          // rear grip divisor, 1 full grip .. slipBrake
    bool Backward = false;      // reverse latch
    float steer2 = 0.0f;        // smoothed handlebar angle for the lean (degrees)
    float accel = 0.0f;         // throttle -1 .. +1
    bool shifmotor = false;     // nitro armed
    float curTorque = 100.0f;   // base torque this step
    float powerShift = 100.0f;  // nitro reserve 0 .. 100
    bool shift = false;         // nitro input
    float flipRotate = 0.0f;    // upright roll target, 0 or 180
    float speed = 0.0f;         // speed units (m/s x 2.7)
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250.0f; // RPM width of one band
    float shiftDelay = 0.0f;            // level clock before which no shift is accepted (s)
    float Pitch = 0.0f;                 // engine sound pitch
    float PitchDelay = 0.0f;            // Pitch of the previous step
    float shiftTime = 0.0f;             // shift sound hold-off, decays to 0
    int currentGear = 0;                // index into gears; 0 is reverse
    bool NeutralGear = true;            // neutral (manual gearbox only)
    float motorRPM = 0.0f;
    float wantedRPM = 0.0f; // throttle-driven wheel-speed target
    float w_rotate = 0.0f;  // wheel spin angle frozen while braking (degrees)
    eng::Ref<eng::Rigidbody> myRigidbody;
    bool shifting = false; // nitro fires this step
    float Wheelie = 0.0f;  // wheelie pitch of the visible body (degrees)
    eng::Quat deltaRotation1 = eng::Quat(1.0f, 0.0f, 0.0f, 0.0f); // last pose of the visible body
    eng::Quat deltaRotation2 = eng::Quat(1.0f, 0.0f, 0.0f, 0.0f); // last roll correction of the body
    float accelFwd = 0.0f;                                        // touch forward pedal
    float accelBack = 0.0f;                                       // touch back pedal
    float steerAmount = 0.0f;                                     // touch steering target
    std::vector<WheelComponent> wheels;                           // [0] front, [1] rear

    WheelComponent SetWheelComponent(eng::Transform* wheel, eng::Transform* axle, bool drive, float maxSteer);
    void ShiftUp();
    void ShiftDown();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    static void Bind(eng::Binder<BikeControl>& b);

private:
    // Physics step stages, in the order FixedUpdate runs them.
    void ApplyBodyConstraints();
    void ReadInput();
    void AutomaticGears();
    void ReverseLatch();
    void WheelPass();
    void SampleEngine(const WheelComponent& w);
    void SetWheelColliders(WheelComponent& w);
    void Brakes(WheelComponent& w, bool front);
    void Nitro();
    void SpinWheel(WheelComponent& w);
    void GroundContact(WheelComponent& w, int index, bool front);
    void UpdateEngine();
    void DriveAndSteer();

    // Effect stages.
    // Brake lights glow while braking or almost stopped.
    void BrakeLights();
    // A wheel in the air: its surface particles stop.
    void SurfaceAirborne(int index);
    // A wheel on the ground: rolling dust, skid smoke and the surface's sound, by the ground's tag.
    void SurfaceEffect(const WheelComponent& w, int index, bool front, const eng::WheelHit& hit);
    // While the nitro runs its sound plays and the exhausts flame; both fade out after it.
    void NitroEffects();
    // Engine pitch from the revs, and the blend of the idle, low and high engine sounds.
    void EngineSound();

    eng::GameObject* MakeSurfaceEffect(const WheelComponent& w);
    // The surface-effect slot of a wheel index; null (logged once) when `Particle` has none.
    eng::Ref<eng::GameObject>* ParticleSlot(int index);
    // Both wheel colliders are off the ground; false (logged once) without a front and a rear.
    bool BothWheelsAirborne();
    static void LogOnce(bool& logged, const std::string& text);

    float mSampleSum = 0.0f; // engine sample of this step's wheel pass
    int mSampleCount = 0;
    float mDriveTorque = 0.0f; // this step's drive torque
    // Set-up faults already logged, so a broken bike logs each once, not every step.
    bool mNoTemplateEmitterLogged = false;
    bool mBadEffectLogged = false;
    bool mNoParticleSlotLogged = false;
    bool mWheelsLogged = false;
};

} // namespace game
