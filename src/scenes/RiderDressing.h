#pragma once

#include "platform/engine/Transform.h"
#include "platform/math/Types.h"

namespace game
{

// The colours of one rider's gear.
struct RiderColours
{
    eng::Color suit;                               // torso, forearms and helmet (the bike's paint)
    eng::Color trim{0.92f, 0.92f, 0.9f, 1.0f};     // upper arms and the helmet's stripe
    eng::Color legs{0.12f, 0.12f, 0.14f, 1.0f};    // leathers below the waist
    eng::Color leather{0.05f, 0.05f, 0.05f, 1.0f}; // gloves and boots
    eng::Color visor{0.04f, 0.05f, 0.08f, 1.0f};
};

// Riding gear on a human rig (the bones below `rigRoot`): rigid parts that follow their bones,
// tapered limbs whose rounded ends overlap at the joints, a helmet with a visor, gloves and
// boots. A pedestrian is a second dressing of the same skeleton.
void DressRider(eng::Transform* rigRoot, const RiderColours& colours);

} // namespace game
