#pragma once

// The look of the town's cars: one merged, vertex-coloured mesh per car with its body, cabin and
// glass, bumpers and lights, and one per axle with its two wheels, turned as the car rolls; in
// the car's space (the road 0.75 m below the origin, +Z forward). The collider that fits each
// body is a separate call, for the cars that need one.

#include "platform/math/Types.h"

#include <cstdint>
#include <vector>

namespace eng
{
class GameObject;
}

namespace game
{

enum class CarStyle : uint8_t
{
    Hatchback,
    Saloon, // the patrol car's body too
    Van,
    Pickup,
};

// The style of the traffic's car `index`: patrol cars are saloons, the others vary through the
// stream so that neighbouring cars differ in shape as well as paint.
CarStyle CarStyleFor(int index, bool police);

// Adds the "CarLook" object to `car`, its "Front Wheels" and "Rear Wheels" and the CarWheels
// that turns them; a patrol car gets its livery stripe.
void AddCarLook(eng::GameObject* car, CarStyle style, const eng::Color& paint, bool police);

// The boxes that together fit a style's body in the car's space: the lower body bumper to
// bumper, the cabin above it, and a pickup's bed sides; nothing over the bonnet, the boot or the
// open bed is solid.
struct CarBox
{
    eng::Vec3 centre{0.0f};
    eng::Vec3 size{0.0f};
};
std::vector<CarBox> CarColliderBoxes(CarStyle style);

// Box colliders on `car` (one per box above) that fit the body of `style`.
void AddCarCollider(eng::GameObject* car, CarStyle style);

} // namespace game
