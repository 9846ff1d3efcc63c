#include "bike/BikeRecords.h"

namespace game
{

using namespace eng;

void ConnectWheel::Bind(Binder<ConnectWheel>& b)
{
    b.Field("wheelFront", &ConnectWheel::wheelFront)
        .Field("wheelBack", &ConnectWheel::wheelBack)
        .Field("AxleFront", &ConnectWheel::AxleFront)
        .Field("AxleBack", &ConnectWheel::AxleBack);
}

void WheelSetting::Bind(Binder<WheelSetting>& b)
{
    b.Field("Radius", &WheelSetting::Radius)
        .Field("Weight", &WheelSetting::Weight)
        .Field("Distance", &WheelSetting::Distance);
}

void BikeWheels::Bind(Binder<BikeWheels>& b)
{
    b.Field("wheels", &BikeWheels::wheels).Field("setting", &BikeWheels::setting);
}

void WheelComponent::Bind(Binder<WheelComponent>& b)
{
    b.Field("wheel", &WheelComponent::wheel)
        .Field("axle", &WheelComponent::axle)
        .Field("collider", &WheelComponent::collider)
        .Field("startPos", &WheelComponent::startPos)
        .Field("rotation", &WheelComponent::rotation)
        .Field("maxSteer", &WheelComponent::maxSteer)
        .Field("drive", &WheelComponent::drive)
        .Field("pos_y", &WheelComponent::pos_y);
}

void BikeLights::Bind(Binder<BikeLights>& b)
{
    b.Field("brakeLights", &BikeLights::brakeLights);
}

void BikeSounds::Bind(Binder<BikeSounds>& b)
{
    b.Field("IdleEngine", &BikeSounds::IdleEngine)
        .Field("LowEngine", &BikeSounds::LowEngine)
        .Field("HighEngine", &BikeSounds::HighEngine)
        .Field("lowCrash", &BikeSounds::lowCrash)
        .Field("nitro", &BikeSounds::nitro)
        .Field("switchGear", &BikeSounds::switchGear);
}

void BikeParticles::Bind(Binder<BikeParticles>& b)
{
    b.Field("brakeParticlePrefab", &BikeParticles::brakeParticlePrefab)
        .Field("shiftParticle1", &BikeParticles::shiftParticle1)
        .Field("shiftParticle2", &BikeParticles::shiftParticle2);
}

void HitGround::Bind(Binder<HitGround>& b)
{
    b.Field("tag", &HitGround::tag)
        .Field("grounded", &HitGround::grounded)
        .Field("brakeSound", &HitGround::brakeSound)
        .Field("groundSound", &HitGround::groundSound)
        .Field("brakeColor", &HitGround::brakeColor);
}

void BikeSetting::Bind(Binder<BikeSetting>& b)
{
    b.Field("showNormalGizmos", &BikeSetting::showNormalGizmos)
        .Field("hitGround", &BikeSetting::hitGround)
        .Field("bikerMan", &BikeSetting::bikerMan)
        .Field("cameraSwitchView", &BikeSetting::cameraSwitchView)
        .Field("MainBody", &BikeSetting::MainBody)
        .Field("bikeSteer", &BikeSetting::bikeSteer)
        .Field("maxWheelie", &BikeSetting::maxWheelie)
        .Field("speedWheelie", &BikeSetting::speedWheelie)
        .Field("slipBrake", &BikeSetting::slipBrake)
        .Field("springs", &BikeSetting::springs)
        .Field("dampers", &BikeSetting::dampers)
        .Field("bikePower", &BikeSetting::bikePower)
        .Field("shiftPower", &BikeSetting::shiftPower)
        .Field("brakePower", &BikeSetting::brakePower)
        .Field("shiftCentre", &BikeSetting::shiftCentre)
        // The steering lock divides by speed / maxSteerAngle, limited to 1 .. maxSteerAngle.
        .Field("maxSteerAngle", &BikeSetting::maxSteerAngle, FieldLimits::AtLeast(1.0))
        .Field("maxTurn", &BikeSetting::maxTurn)
        .Field("shiftDownRPM", &BikeSetting::shiftDownRPM)
        .Field("shiftUpRPM", &BikeSetting::shiftUpRPM)
        .Field("idleRPM", &BikeSetting::idleRPM)
        .Field("stiffness", &BikeSetting::stiffness)
        .Field("automaticGear", &BikeSetting::automaticGear)
        .Field("gears", &BikeSetting::gears)
        .Field("LimitBackwardSpeed", &BikeSetting::LimitBackwardSpeed)
        .Field("LimitForwardSpeed", &BikeSetting::LimitForwardSpeed);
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
