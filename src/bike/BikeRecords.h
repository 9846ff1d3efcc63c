#pragma once

// The plain records a bike's designer fills per bike: wheels, lights, sounds, particles, the
// surface table and the tuning. Defaults are what a new instance holds.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Types.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game
{

// Where the rider's input comes from. There is no member with value 0.
enum class ControlMode : int32_t
{
    simple = 1, // keyboard and gamepad axes
    touch = 2,  // on-screen controls, relayed by the follow camera
};

// The visible wheels and the axles that carry them up and down with the suspension.
struct ConnectWheel
{
    eng::Ref<eng::Transform> wheelFront; // spins
    eng::Ref<eng::Transform> wheelBack;  // spins
    eng::Ref<eng::Transform> AxleFront;  // parent of wheelFront, moves with the suspension
    eng::Ref<eng::Transform> AxleBack;   // parent of wheelBack

    static void Bind(eng::Binder<ConnectWheel>& b);
};

struct WheelSetting
{
    float Radius = 0.3f;    // tyre radius (m)
    float Weight = 1000.0f; // wheel mass given to the wheel collider (kg)
    float Distance = 0.2f;  // suspension travel, also the half-range of the visible axle (m)

    static void Bind(eng::Binder<WheelSetting>& b);
};

struct BikeWheels
{
    ConnectWheel wheels;
    WheelSetting setting;

    static void Bind(eng::Binder<BikeWheels>& b);
};

// One physics wheel, built at set-up for one visible wheel.
struct WheelComponent
{
    eng::Ref<eng::Transform> wheel;        // visible wheel
    eng::Ref<eng::Transform> axle;         // its axle
    eng::Ref<eng::WheelCollider> collider; // created for it
    eng::Vec3 startPos{0.0f};              // axle's local position at set-up
    float rotation = 0.0f;                 // spin angle of the visible wheel, degrees 0..360
    float maxSteer = 0.0f;                 // full-lock angle (degrees)
    bool drive = false;                    // receives motor torque
    float pos_y = 0.0f;                    // collider object's local height on the bike (m)

    static void Bind(eng::Binder<WheelComponent>& b);
};

struct BikeLights
{
    std::vector<eng::Ref<eng::Light>> brakeLights;

    static void Bind(eng::Binder<BikeLights>& b);
};

struct BikeSounds
{
    eng::Ref<eng::AudioSource> IdleEngine; // engine layer at idle
    eng::Ref<eng::AudioSource> LowEngine;  // engine layer held during shifts and on a closed throttle
    eng::Ref<eng::AudioSource> HighEngine; // engine layer while revs rise
    eng::Ref<eng::AudioSource> lowCrash;   // impact, on every collision
    eng::Ref<eng::AudioSource> nitro;      // boost loop
    eng::Ref<eng::AudioSource> switchGear; // gear change

    static void Bind(eng::Binder<BikeSounds>& b);
};

struct BikeParticles
{
    eng::Ref<eng::GameObject> brakeParticlePrefab; // template of the per-wheel surface effect
    eng::Ref<eng::ParticleSystem> shiftParticle1;  // nitro exhaust
    eng::Ref<eng::ParticleSystem> shiftParticle2;  // nitro exhaust

    static void Bind(eng::Binder<BikeParticles>& b);
};

// One kind of ground surface, found by the tag of the collider under a wheel.
struct HitGround
{
    std::string tag = "street";
    bool grounded = false;                         // rolling on it shows the rolling effect
    eng::ClipPtr brakeSound;                       // while skidding
    eng::ClipPtr groundSound;                      // while rolling
    eng::Color brakeColor{1.0f, 1.0f, 1.0f, 1.0f}; // start colour of the surface particles

    static void Bind(eng::Binder<HitGround>& b);
};

struct BikeSetting
{
    bool showNormalGizmos = false; // editor display aid only
    std::vector<HitGround> hitGround;
    eng::Ref<eng::Transform> bikerMan;                      // rider root
    std::vector<eng::Ref<eng::Transform>> cameraSwitchView; // fixed camera viewpoints
    eng::Ref<eng::Transform> MainBody;                      // visible body that leans and pitches
    eng::Ref<eng::Transform> bikeSteer;                     // handlebar
    float maxWheelie = 40.0f;                               // degrees
    float speedWheelie = 30.0f;                             // wheelie rise and fall rate
    float slipBrake = 3.0f;                                 // rear grip divisor reached under the handbrake
    float springs = 35000.0f;                               // suspension spring (N/m)
    float dampers = 4000.0f;                                // suspension damper (N·s/m)
    float bikePower = 120.0f;                               // base torque
    float shiftPower = 150.0f;                              // base torque while nitro fires
    float brakePower = 8000.0f;                             // brake torque per braked wheel (N·m)
    eng::Vec3 shiftCentre{0.0f, -0.6f, 0.0f};               // riding centre of mass in bike space (m)
    float maxSteerAngle = 30.0f; // front full lock (degrees); also the speed scale of the lock
    float maxTurn = 1.5f;        // lean per degree of handlebar
    float shiftDownRPM = 1500.0f;
    float shiftUpRPM = 4000.0f; // also the top of the engine sound range
    float idleRPM = 700.0f;
    float stiffness = 1.0f; // tyre friction stiffness
    bool automaticGear = true;
    std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f}; // [0] reverse, then 1..5
    float LimitBackwardSpeed = 60.0f;                               // speed units
    float LimitForwardSpeed = 220.0f;                               // speed units

    static void Bind(eng::Binder<BikeSetting>& b);
};

} // namespace game

template <>
struct eng::EnumNames<game::ControlMode>
{
    // Indexed by value; 0 names no member.
    static constexpr std::array<const char*, 3> names = {"", "simple", "touch"};
};
