#pragma once

// Ride figures of one catalogue bike on the rig's flat street and the proving ground, measured
// as a player would ride: full throttle from rest, the brake, coasting, the handbrake, the ramp.

#include "BikeTestSupport.h"

#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace biketest
{

inline constexpr float kUnitsPerMps = 2.7f;
inline constexpr float kG = 9.81f;

struct RideFigures
{
    float slip = 0.0f;        // largest rear forward slip after 1.5 s of a full-throttle launch
    float to75 = -1.0f;       // s from rest to 75 units at full throttle
    float top = 0.0f;         // speed units after 60 s of full throttle
    float topRpm = 0.0f;      // motorRPM then
    float topAccel = 0.0f;    // units/s over the last 5 s of those 60 (0 at the balance of drive and drag)
    float nitroGain = 0.0f;   // extra acceleration at 100 units with nitro, fraction
    float brake75 = 0.0f;     // m to stop from 75 units, throttle pulled back
    float brakeTilt = 0.0f;   // largest roll or pitch while braking (degrees)
    float coastG = 0.0f;      // mean deceleration from 75 to 40 units, throttle exactly 0 (g)
    float coastTouchG = 0.0f; // the same in touch mode
    float coast75 = 0.0f;     // m to stop from 75 units coasting
    float handbrake75 = 0.0f; // m to stop from 75 units on the handbrake alone
    float airTime = 0.0f;     // s with both wheels off the ground after the ramp at 80 units
    float landTilt = 0.0f;    // largest roll in the second after landing (degrees)
    float resetLift = 0.0f;   // m the 500 000 reset push lifts the bike at rest
    float radius30 = 0.0f;    // m, full lock held at 30 units
};

inline float Tilt(float angle)
{
    return std::min(angle, 360.0f - angle);
}

// Full throttle from rest until `units`; false when the bike never got there.
inline bool LaunchTo(BikeRig& rig, float units, int maxSteps = 3000)
{
    rig.Axis("Vertical", 1.0f);
    for (int i = 0; i < maxSteps; ++i)
    {
        if (rig.bike->speed >= units) return true;
        rig.Steps(1);
    }
    return false;
}

// Distance covered until the bike stands (or 60 s pass).
inline float StopDistance(BikeRig& rig, float* maxTilt = nullptr)
{
    const eng::Vec3 from = rig.position();
    for (int i = 0; i < 3000 && rig.bike->speed > 0.5f; ++i)
    {
        rig.Steps(1);
        if (maxTilt == nullptr) continue;
        const eng::Vec3 e = rig.bikeObject->transform()->eulerAngles();
        *maxTilt = std::max({*maxTilt, Tilt(e.x), Tilt(e.z)});
    }
    return eng::Vector3::Magnitude(rig.position() - from);
}

inline float RearForwardSlip(BikeRig& rig)
{
    eng::WheelHit hit;
    return rig.rear().GetGroundHit(hit) ? std::fabs(hit.forwardSlip) : 0.0f;
}

inline void MeasureLaunch(size_t model, RideFigures& f)
{
    BikeRig rig(Model(model));
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    float at55 = 0.0f;
    for (int i = 1; i <= 3000; ++i)
    {
        rig.Steps(1);
        const float t = i * kStep;
        if (f.to75 < 0.0f && rig.bike->speed >= 75.0f) f.to75 = t;
        if (i == 2750) at55 = rig.bike->speed;
    }
    f.top = rig.bike->speed;
    f.topRpm = rig.bike->motorRPM;
    f.topAccel = (f.top - at55) / 5.0f;
}

// Rear slip while the bike still gathers speed (below 95 % of its top speed, known by then).
inline void MeasureSlip(size_t model, RideFigures& f)
{
    BikeRig rig(Model(model));
    rig.Seconds(1.0f);
    rig.Axis("Vertical", 1.0f);
    f.slip = 0.0f;
    for (int i = 1; i <= 3000 && rig.bike->speed < 0.95f * f.top; ++i)
    {
        rig.Steps(1);
        if (i * kStep > 1.5f) f.slip = std::max(f.slip, RearForwardSlip(rig));
    }
}

// Speed gained in the second after passing 100 units, with or without nitro from there.
inline float GainAfter100(size_t model, bool nitro)
{
    BikeRig rig(Model(model));
    rig.Seconds(1.0f);
    if (!LaunchTo(rig, 100.0f)) return 0.0f;
    const float from = rig.bike->speed;
    if (nitro) rig.runtime.input().InjectKey(eng::KeyCode::LeftShift, true);
    rig.Seconds(1.0f);
    return rig.bike->speed - from;
}

inline float CoastG(size_t model, bool touch)
{
    BikeRig rig(Model(model, touch ? Touch : std::function<void(game::BikeControl&)>{}));
    rig.Seconds(1.0f);
    if (touch)
    {
        rig.bike->accelFwd = 1.0f;
        for (int i = 0; i < 3000 && rig.bike->speed < 75.0f; ++i)
            rig.Steps(1);
        rig.bike->accelFwd = 0.0f;
    }
    else if (LaunchTo(rig, 75.0f))
        rig.Axis("Vertical", 0.0f);
    int steps = 0;
    for (; steps < 3000 && rig.bike->speed > 40.0f; ++steps)
        rig.Steps(1);
    return (75.0f - 40.0f) / kUnitsPerMps / (steps * kStep) / kG;
}

inline void MeasureStops(size_t model, RideFigures& f)
{
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        LaunchTo(rig, 75.0f);
        rig.Axis("Vertical", -1.0f);
        f.brake75 = StopDistance(rig, &f.brakeTilt);
    }
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        LaunchTo(rig, 75.0f);
        rig.Axis("Vertical", 0.0f);
        f.coast75 = StopDistance(rig);
    }
    {
        BikeRig rig(Model(model));
        rig.Seconds(1.0f);
        LaunchTo(rig, 75.0f);
        rig.Axis("Vertical", 0.0f);
        rig.Button("Jump", true);
        f.handbrake75 = StopDistance(rig);
    }
    f.coastG = CoastG(model, false);
    f.coastTouchG = CoastG(model, true);
}

// Holds 80 units up to the proving ground's ramp and times the flight off its lip.
inline void MeasureJump(size_t model, RideFigures& f)
{
    RigOptions options = Model(model);
    options.provingGround = true;
    options.tweak = [](game::BikeControl& b)
    { b.transform()->SetPosition(eng::Vec3(40.0f, 0.5f, -1000.0f)); };
    BikeRig rig(options);
    rig.Seconds(1.0f);
    int airSteps = 0;
    bool flown = false;
    float tiltAfter = 0.0f;
    int afterLanding = -1;
    for (int i = 0; i < 6000 && afterLanding < 50; ++i)
    {
        const bool beforeRamp = rig.position().z < -646.0f;
        const float throttle = beforeRamp ? std::clamp((80.0f - rig.bike->speed) * 0.5f, -1.0f, 1.0f) : 0.0f;
        rig.Axis("Vertical", throttle);
        rig.Steps(1);
        const bool air = !rig.front().isGrounded() && !rig.rear().isGrounded();
        if (air && rig.position().z > -646.0f && afterLanding < 0)
        {
            ++airSteps;
            flown = true;
        }
        else if (flown)
        {
            ++afterLanding;
            const eng::Vec3 e = rig.bikeObject->transform()->eulerAngles();
            tiltAfter = std::max(tiltAfter, Tilt(e.z));
        }
    }
    f.airTime = airSteps * kStep;
    f.landTilt = tiltAfter;
}

// The camera's reset: one step of 500 000 straight up and an upright turn at the bike's yaw.
inline void MeasureReset(size_t model, RideFigures& f)
{
    BikeRig rig(Model(model));
    rig.Seconds(2.0f);
    const float rest = rig.position().y;
    eng::Rigidbody& body = rig.body();
    body.AddForce(eng::Vec3(0.0f, 500000.0f, 0.0f), eng::ForceMode::Force);
    body.MoveRotation(eng::Quaternion::Euler(0.0f, rig.bikeObject->transform()->eulerAngles().y, 0.0f));
    float highest = rest;
    for (int i = 0; i < 150; ++i)
    {
        rig.Steps(1);
        highest = std::max(highest, rig.position().y);
    }
    f.resetLift = highest - rest;
}

inline void MeasureTurn(size_t model, RideFigures& f)
{
    BikeRig rig(Model(model));
    rig.Seconds(1.0f);
    for (int i = 0; i < 900; ++i)
    {
        rig.Axis("Vertical", std::clamp((30.0f - rig.bike->speed) * 0.3f, -1.0f, 1.0f));
        if (i == 300) rig.Axis("Horizontal", 1.0f);
        rig.Steps(1);
    }
    const float yawRate = std::fabs(rig.body().angularVelocity().y);
    f.radius30 = (rig.bike->speed / kUnitsPerMps) / std::max(yawRate, 1e-4f);
}

inline RideFigures MeasureRide(size_t model)
{
    RideFigures f;
    MeasureLaunch(model, f);
    MeasureSlip(model, f);
    const float plain = GainAfter100(model, false);
    f.nitroGain = plain > 0.0f ? GainAfter100(model, true) / plain - 1.0f : 0.0f;
    MeasureStops(model, f);
    MeasureJump(model, f);
    MeasureReset(model, f);
    MeasureTurn(model, f);
    return f;
}

} // namespace biketest
