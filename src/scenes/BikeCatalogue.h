#pragma once

#include "bike/BikeRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"
#include "scenes/BikeModels.h"

#include <string>
#include <vector>

namespace game
{

struct GamePlayLayout;

// What sets one bike of the garage apart from the others.
struct BikeModel
{
    std::string name;
    float bodyMass = 10000.0f; // the rigid body, in the engine's mass unit (see the README's Bikes)
    float airDrag = 0.0004f;   // 1/m, the body's drag growing with the square of the speed
    BikeSetting setting;       // tuning; scene references are filled by BuildBike
    WheelSetting wheel;
    std::vector<float> efficiencyTable; // engine torque factor by RPM band
    eng::Color paint{1.0f, 1.0f, 1.0f, 1.0f};
    BikeStyle style = BikeStyle::Commuter; // the shape of its body, bar and wheels
};

// The garage's bikes, in garage order.
const std::vector<BikeModel>& BikeModels();

// Builds one rideable bike under `parent`, inactive (the level set-up activates the chosen one),
// with its root at `position`: body, wheels under axles, handlebar, rider root, surface-effect
// template, nitro emitters, brake light and sound sources.
eng::GameObject* BuildBike(const BikeModel& model, eng::Transform* parent, const eng::Vec3& position);

// Surfaces beside the level's road for riding tests: a dirt field, a ramp and a wall, plus the
// level's skid-mark object.
void BuildProvingGround(eng::Transform* parent);

// The level's skid-mark object alone, for grounds of their own.
void BuildSkidmarks(eng::Transform* parent);

// Level-scene content: the proving ground (or only the skid marks, without `withTestTrack`) and
// every bike of the garage, with the manager's vehicleList filled in garage order.
void AddBikesAndTestTrack(GamePlayLayout& layout, bool withTestTrack = true);

} // namespace game
