/*
 * Lists the fields of the bike's data records for the binding system and registers each record
 * type with it. The records nest: BikeControl binds the wheel, light, sound, particle and setting
 * groups, and these in turn hold the smaller ones, such as the wheel references and the ground
 * surfaces. A new field needs its own entry in its record's Bind to be bound.
 */
#include "bike/BikeRecords.h"

#include "platform/engine/Registry.h"

namespace game
{

using namespace eng;

void ConnectWheel::Bind(Binder<ConnectWheel>& b)
{
    b.MB_FIELD(wheelFront).MB_FIELD(wheelBack).MB_FIELD(AxleFront).MB_FIELD(AxleBack);
}

void WheelSetting::Bind(Binder<WheelSetting>& b)
{
    b.MB_FIELD(Radius).MB_FIELD(Weight).MB_FIELD(Distance);
}

void BikeWheels::Bind(Binder<BikeWheels>& b)
{
    b.MB_FIELD(wheels).MB_FIELD(setting);
}

void WheelComponent::Bind(Binder<WheelComponent>& b)
{
    // Mixes set-up with live state: SetWheelComponent fills every field, and after that the
    // physics step changes only rotation.
    b.MB_FIELD(wheel)
        .MB_FIELD(axle)
        .MB_FIELD(collider)
        .MB_FIELD(startPos)
        .MB_FIELD(rotation)
        .MB_FIELD(maxSteer)
        .MB_FIELD(drive)
        .MB_FIELD(pos_y);
}

void BikeLights::Bind(Binder<BikeLights>& b)
{
    b.MB_FIELD(brakeLights);
}

void BikeSounds::Bind(Binder<BikeSounds>& b)
{
    b.MB_FIELD(IdleEngine)
        .MB_FIELD(LowEngine)
        .MB_FIELD(HighEngine)
        .MB_FIELD(lowCrash)
        .MB_FIELD(nitro)
        .MB_FIELD(switchGear);
}

void BikeParticles::Bind(Binder<BikeParticles>& b)
{
    b.MB_FIELD(brakeParticlePrefab).MB_FIELD(shiftParticle1).MB_FIELD(shiftParticle2);
}

void HitGround::Bind(Binder<HitGround>& b)
{
    // SurfaceEffect compares tag with that of the ground object; grounded marks surfaces that show
    // dust and sound from plain rolling.
    b.MB_FIELD(tag).MB_FIELD(grounded).MB_FIELD(brakeSound).MB_FIELD(groundSound).MB_FIELD(brakeColor);
}

void BikeSetting::Bind(Binder<BikeSetting>& b)
{
    // gears needs an entry for each gear, with reverse at index 0, because UpdateEngine looks up
    // the current gear from the first step on.
    b.MB_FIELD(showNormalGizmos)
        .MB_FIELD(hitGround)
        .MB_FIELD(bikerMan)
        .MB_FIELD(cameraSwitchView)
        .MB_FIELD(MainBody)
        .MB_FIELD(bikeSteer)
        .MB_FIELD(maxWheelie)
        .MB_FIELD(speedWheelie)
        .MB_FIELD(slipBrake)
        .MB_FIELD(springs)
        .MB_FIELD(dampers)
        .MB_FIELD(bikePower)
        .MB_FIELD(shiftPower)
        .MB_FIELD(brakePower)
        .MB_FIELD(shiftCentre)
        // The steering lock divides by speed / maxSteerAngle, limited to 1 .. maxSteerAngle.
        .MB_FIELD(maxSteerAngle, FieldLimits::AtLeast(1.0))
        .MB_FIELD(maxTurn)
        .MB_FIELD(shiftDownRPM)
        .MB_FIELD(shiftUpRPM)
        .MB_FIELD(idleRPM)
        .MB_FIELD(stiffness)
        .MB_FIELD(automaticGear)
        .MB_FIELD(gears)
        .MB_FIELD(LimitBackwardSpeed)
        .MB_FIELD(LimitForwardSpeed);
}

REGISTER_RECORD(ConnectWheel);
REGISTER_RECORD(WheelSetting);
REGISTER_RECORD(BikeWheels);
REGISTER_RECORD(WheelComponent);
REGISTER_RECORD(BikeLights);
REGISTER_RECORD(BikeSounds);
REGISTER_RECORD(BikeParticles);
REGISTER_RECORD(HitGround);
REGISTER_RECORD(BikeSetting);

} // namespace game
