#pragma once

// The 3D stages behind the menus: the garage's showroom, with every bike of the catalogue on a
// display position round the world origin and one camera position per bike, and the main
// menu's backdrop. The camera's glide (CamLerp) slerps about the origin, so the showroom is
// centred there and the glide swings round the bikes instead of cutting through them.

#include "platform/engine/GameObject.h"

#include <vector>

namespace game
{

struct BikeModel;

struct Showroom
{
    std::vector<eng::GameObject*> cars;        // display model of each bike, catalogue order
    std::vector<eng::GameObject*> lights;      // one light over each bike, inactive
    eng::Transform* cameraPositions = nullptr; // child i is the camera's pose for bike i
    eng::GameObject* camera = nullptr;         // the main camera, on the pose of bike 0
};

// A still model of a bike (no physics, no scripts) in its paint, standing on the ground.
eng::GameObject* BuildDisplayBike(const BikeModel& model, eng::Transform* parent);

// Radius of the bikes' circle round the origin and of the camera's.
inline constexpr float kShowroomBikeRadius = 3.0f;
inline constexpr float kShowroomCameraRadius = 9.5f;

Showroom BuildShowroom();

// The menus' backdrop: a street of the town at shop height, the first bike on the road, a
// parked car of each style and a still camera.
void BuildMenuBackdrop();

} // namespace game
