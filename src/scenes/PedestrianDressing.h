#pragma once

#include "platform/engine/Transform.h"
#include "platform/math/Types.h"

namespace game
{

// How one passer-by looks.
struct PedestrianLook
{
    eng::Color skin;
    eng::Color hair;
    eng::Color top;
    eng::Color trousers;
    eng::Color shoes;
    bool longSleeves = true;
    bool longHair = false;
};

// Everyday clothes on a standing human rig (the bones below `rigRoot`): a shirt or jacket, with
// short sleeves showing the forearms, trousers, shoes, bare hands, a head with hair.
void DressPedestrian(eng::Transform* rigRoot, const PedestrianLook& look);

} // namespace game
