#pragma once

// The town's roads as a lane graph: the grid's streets and avenues, the two roundabouts, the
// ring road and the roads that join it to the grid (give-way junctions where they meet it),
// with a sidewalk round every block and a crossing in the middle of each street between two.

#include "platform/math/Types.h"
#include "scenes/TownPlan.h"

#include <vector>

namespace game
{

// The ring road's centre line, a closed loop clockwise seen from above.
std::vector<eng::Vec3> TownRingLine();

// Fills the plan's lanes, lane features, signal heads, sidewalks and crossings; the plan's water
// must be in place (lanes over it are marked as bridges).
void BuildTownLanes(TownPlan& plan);

} // namespace game
