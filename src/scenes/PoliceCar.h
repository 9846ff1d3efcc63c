#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"

namespace game
{

// Puts a police light bar (two red and two blue lights with their bulbs) and a siren on
// `vehicle`, at `mount` in its space and `width` m across. The bar starts as `lightsOn` says:
// a bike's starts off (its rider switches it with E), a patrol car's on.
void AddPoliceLights(eng::GameObject* vehicle, const eng::Vec3& mount, float width, bool lightsOn);

} // namespace game
