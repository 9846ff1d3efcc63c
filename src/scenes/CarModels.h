#pragma once

// The look of the town's cars: one merged, vertex-coloured mesh per car with its body, cabin and
// glass, bumpers, lights and four wheels, in the car's space (origin at the middle of its
// collider, the road 0.75 m below, +Z forward). Meshes only: the traffic adds the collider.

#include "platform/math/Types.h"

#include <cstdint>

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

// Adds the "CarLook" object to `car`; a patrol car gets its livery stripe.
void AddCarLook(eng::GameObject* car, CarStyle style, const eng::Color& paint, bool police);

} // namespace game
