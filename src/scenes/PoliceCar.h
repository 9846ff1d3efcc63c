#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"

namespace game
{

// Puts a police light bar (two red and two blue lights with their bulbs) and a siren on
// `vehicle`, at `mount` in its space and `width` m across. The bar starts as `lightsOn` says:
// a bike's starts off (its rider switches it with E), a patrol car's on. The bar hangs under
// `barParent` (the vehicle's root when null; a bike's leaning body, so the bar leans with the mast
// that carries it), `mount` being in that node's space; the switch stays on the root.
void AddPoliceLights(eng::GameObject* vehicle, const eng::Vec3& mount, float width, bool lightsOn,
                     eng::Transform* barParent = nullptr);

} // namespace game
