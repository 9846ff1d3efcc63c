#pragma once

#include "platform/engine/Scene.h"

namespace game
{

// Three rideable bikes on a small street grid with traffic, and a button for each bike bound
// to BikeSwitch.CurrentBikeActive.
void BuildBikeSwitch(eng::SceneBuild& build);

} // namespace game
