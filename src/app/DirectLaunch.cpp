/*
 * Prepares a start straight in a level. The level and bike come from the command line, or else
 * from the stored profile, and the choice is left in PlayerPrefs. Calls to PlaySession that hold
 * the services or switch to a copy of the profile come before that write. With neither a level nor
 * a bike, it does no more than engage the autopilot when asked.
 */
#include "app/DirectLaunch.h"

#include "autopilot/AutopilotSwitch.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlaySession.h"
#include "profile/ProfileKeys.h"
#include "scenes/BikeCatalogue.h"

#include <algorithm>
#include <fmt/format.h>

namespace app
{

using eng::PlayerPrefs;

namespace
{
// The stored choice when it is usable, else the first.
int StoredOr(std::string_view key, int first, int last)
{
    const int stored = PlayerPrefs::GetInt(key, first);
    return stored >= first && stored <= last ? stored : first;
}

bool LevelOpen(int level)
{
    // A missing or zero entry still opens level 1; a stored 4 opens levels 1 to 4.
    return level <= std::max(PlayerPrefs::GetInt(game::kUnlockedLevel, 0), 1);
}

bool BikeOwned(int bike)
{
    // The starter bike is the player's from the first start.
    return bike == 0 || PlayerPrefs::GetInt(game::CarKey(bike), 0) == 1;
}
} // namespace

std::string PrepareDirectLaunch(eng::Runtime& runtime, const CommandLine& line)
{
    // Comes before the early return, as --autopilot also works without a level or bike.
    if (line.autopilot || line.benchmark) game::AutopilotSwitch::Of(runtime).engaged = true;
    if (!line.level && !line.bike) return "";
    const int bikes = static_cast<int>(game::BikeModels().size());
    if (line.bike && *line.bike >= bikes)
        return fmt::format("--bike needs a bike from 0 to {}, not {}", bikes - 1, *line.bike);
    // --bike 2 alone keeps a stored level 4, while a stored level outside the valid range becomes
    // 1.
    const int level = line.level.value_or(StoredOr(game::kLevel, 1, game::kLevelCount));
    const int bike = line.bike.value_or(StoredOr(game::kVehicle, 0, bikes - 1));
    game::PlaySession& session = game::PlaySession::Of(runtime);
    if (line.benchmark)
    {
        // A measurement, not a game: no ads, no analytics, nothing written.
        session.HoldServices(true);
        session.PlayOnCopy();
    }
    else if (PlayerPrefs::GetInt(game::kPrivacyPanel, 0) != 1)
    {
        session.HoldServices(true);
        eng::Log::Info("Direct launch: no consent is stored; ads and analytics stay off");
    }
    if (!LevelOpen(level) || !BikeOwned(bike))
    {
        eng::Log::Info(
            fmt::format("Direct launch: level {} is {} and bike {} is {}; the profile is not written", level,
                        LevelOpen(level) ? "open" : "locked", bike, BikeOwned(bike) ? "owned" : "not owned"));
        session.PlayOnCopy();
    }
    // Written after the choice of copy or profile above; writing first would put a locked level or
    // an unowned bike into the profile.
    PlayerPrefs::SetInt(game::kLevel, level);
    PlayerPrefs::SetInt(game::kVehicle, bike);
    return "";
}

} // namespace app
