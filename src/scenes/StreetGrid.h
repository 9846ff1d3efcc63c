#pragma once

#include "platform/engine/GameObject.h"
#include "platform/traffic/GridLaneGraph.h"

namespace eng
{
class TrafficNetwork;
}

namespace game
{

// A signal head beside each approach's stop line, showing that approach's signal; the grid's
// light groups give the approach's direction.
void AddSignalHeads(eng::TrafficNetwork& network, float streetHalfWidth, float laneOffset);

// The spawner object "TrafficeSpawner" at the scene's root, driving `network`'s traffic; built
// inactive (the level's HUD activates it) unless `trafficRunning`.
eng::GameObject* BuildTrafficSpawner(eng::TrafficNetwork* network, bool trafficRunning);

// A grid of streets with their lane graph, traffic lights, blocks of buildings, and the
// traffic that drives it: the spawner object "TrafficeSpawner" at the scene's root, built
// inactive (the level's HUD activates it) unless `trafficRunning`.
eng::GameObject* BuildStreetGrid(const eng::GridSpec& spec, bool trafficRunning);

// The streets beside the level's road, east of the first levels' start.
eng::GameObject* BuildLevelStreetGrid();

} // namespace game
