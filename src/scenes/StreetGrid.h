#pragma once

#include "platform/engine/GameObject.h"
#include "platform/traffic/GridLaneGraph.h"

namespace game
{

// A grid of streets with their lane graph, traffic lights, blocks of buildings, and the
// traffic that drives it: the spawner object "TrafficeSpawner" at the scene's root, built
// inactive (the level's HUD activates it) unless `trafficRunning`.
eng::GameObject* BuildStreetGrid(const eng::GridSpec& spec, bool trafficRunning);

// The streets beside the level's road, east of the first levels' start.
eng::GameObject* BuildLevelStreetGrid();

} // namespace game
