#pragma once

namespace game
{

// The one place that turns the profile's "Level" and "Vehicle" into indexes the level scene can
// use. A stored value outside the scene's lists (a profile from a build with more content, or a
// hand-edited store) is logged and replaced in memory by level 1 / bike 0; the profile itself is
// never rewritten, so a later build that has that level or bike still finds the player's choice.
// Every script of the level that picks by these keys (set-up, camera) goes through here so they
// always agree on the same level and bike.
class LevelChoice
{
public:
    // Level number 1..levelCount from "Level"; 1 when the stored value is outside that range.
    static int CurrentLevelNumber(int levelCount);
    // Bike index 0..vehicleCount-1 from "Vehicle"; 0 when outside; -1 when there are no bikes.
    static int CurrentVehicleIndex(int vehicleCount);
    // The same choice without its log line: the bike a level with `vehicleCount` bikes rides.
    static int RiddenVehicleIndex(int vehicleCount);
};

} // namespace game
