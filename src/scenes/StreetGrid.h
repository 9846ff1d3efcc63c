#pragma once

#include "platform/engine/GameObject.h"
#include "platform/traffic/GridLaneGraph.h"

#include <vector>

namespace eng
{
class TrafficNetwork;
}

namespace game
{

struct SignalHeadPlace;

// A signal head beside each approach's stop line, showing that approach's signal; the grid's
// light groups give the approach's direction.
void AddSignalHeads(eng::TrafficNetwork& network, float streetHalfWidth, float laneOffset);

// A signal head at each of `places`, facing its approach.
void AddSignalHeadsAt(eng::TrafficNetwork& network, const std::vector<SignalHeadPlace>& places);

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
