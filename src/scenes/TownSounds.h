#pragma once

#include "platform/engine/GameObject.h"

namespace game
{

struct TownPlan;

// A traffic car's engine source and its CarEngineSound (taking up the siren of a police car's
// lights, when it has them). Called once per pooled car, after its police lights.
void AddCarSound(eng::GameObject* car);

// The town's ambience object: the four beds under a TownAmbience that knows where the plan's park
// trees and river are.
eng::GameObject* BuildTownAmbience(const TownPlan& plan);

} // namespace game
