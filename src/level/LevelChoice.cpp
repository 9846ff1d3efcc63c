/*
 * Reads the stored level and bike and checks them against the counts the caller passes in.
 * CurrentVehicleIndex takes its answer from RiddenVehicleIndex and only adds the logging, so the
 * logged and the silent choice cannot drift apart.
 */
#include "level/LevelChoice.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

int LevelChoice::CurrentLevelNumber(int levelCount)
{
    int stored = PlayerPrefs::GetInt(kLevel, 0);
    // An unset key reads as 0 and so falls through to level 1 with the warning.
    if (stored >= 1 && stored <= levelCount) return stored;
    Log::Warning(fmt::format("Level choice: stored \"Level\" {} is outside 1..{}; playing level 1 "
                             "(the profile is left as it is)",
                             stored, levelCount));
    return 1;
}

int LevelChoice::RiddenVehicleIndex(int vehicleCount)
{
    if (vehicleCount <= 0) return -1;
    const int stored = PlayerPrefs::GetInt(kVehicle, 0);
    return stored >= 0 && stored < vehicleCount ? stored : 0;
}

int LevelChoice::CurrentVehicleIndex(int vehicleCount)
{
    const int stored = PlayerPrefs::GetInt(kVehicle, 0);
    const int index = RiddenVehicleIndex(vehicleCount);
    // Tested first, because -1 also differs from a stored 0 and would otherwise be logged as a
    // range of 0..-1.
    if (index < 0)
        Log::Error(fmt::format("Level choice: the level has no bikes; stored \"Vehicle\" {} cannot be used",
                               stored));
    else if (index != stored)
        Log::Warning(fmt::format("Level choice: stored \"Vehicle\" {} is outside 0..{}; riding bike 0 "
                                 "(the profile is left as it is)",
                                 stored, vehicleCount - 1));
    return index;
}

} // namespace game
