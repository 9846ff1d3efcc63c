// The main menu's attract mode through the real binary: a minute without a press (a pointer's
// move is not one) starts the autopilot on a level with nothing written and no analytics; a key
// press returns to the menu; a press on the menu starts the minute again.

#include "app/GameProcess.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{

TEST(AttractMode, AMinuteIdleOnTheMenuRidesALevelUntilAPressWithNothingWritten)
{
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("mb-attract-{}", ::getpid());
    std::filesystem::remove_all(dir);
    const std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "PrivacyPanel"}, {"int", 1}},
        {{"cmd", "setpref"}, {"key", "isLanguageSelected"}, {"int", 1}},
        {{"cmd", "load"}, {"scene", "Main Menu"}},
        {{"cmd", "advance"}, {"seconds", 2}},
        {{"cmd", "tap"}, {"path", "/Canvas/DailyRewardsWindow/Panel/Close"}},
        {{"cmd", "advance"}, {"seconds", 50}},
        {{"cmd", "key"}, {"key", "Space"}}, // 6: a press on the menu starts the minute again
        {{"cmd", "advance"}, {"seconds", 15}},
        {{"cmd", "scene"}},
        {{"cmd", "prefs"}}, // 9
        {{"cmd", "advance"}, {"seconds", 30}},
        {{"cmd", "pointer"}, {"x", 600}, {"y", 300}, {"state", "move"}},
        {{"cmd", "advance"}, {"seconds", 16}},
        {{"cmd", "scene"}}, // 13: the ride
        {{"cmd", "autopilot"}},
        {{"cmd", "get"}, {"component", "UAnalytical"}, {"field", "TotalGamePlayTime"}}, // 15
        {{"cmd", "advance"}, {"seconds", 20}},
        {{"cmd", "pointer"}, {"x", 600}, {"y", 300}, {"state", "move"}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "events"}}, // 19
        {{"cmd", "scene"}},
        {{"cmd", "get"}, {"component", "UAnalytical"}, {"field", "TotalGamePlayTime"}}, // 21
        {{"cmd", "key"}, {"key", "Space"}},
        {{"cmd", "advance"}, {"frames", 3}},
        {{"cmd", "scene"}}, // 24
        {{"cmd", "autopilot"}},
        {{"cmd", "prefs"}},
    };
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string(), "--traffic-seed", "7"},
        apptest::Commands(commands));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.answers.size(), commands.size()) << run.err;
    const auto& a = run.answers;
    EXPECT_EQ(a[8]["scene"], "Main Menu") << "the press started the minute again";
    EXPECT_EQ(a[13]["scene"], "Game Play");
    EXPECT_EQ(a[14]["on"], true);
    EXPECT_EQ(a[19]["analytics"], Json::array()) << a[19].dump();
    EXPECT_EQ(a[19]["social"], Json::array()) << a[19].dump();
    EXPECT_EQ(a[20]["scene"], "Game Play") << "a pointer's move is not a press";
    ASSERT_TRUE(a[15]["value"].is_number()) << a[15].dump();
    EXPECT_EQ(a[21]["value"], a[15]["value"]) << "the play-time clock is held";
    EXPECT_EQ(a[24]["scene"], "Main Menu");
    EXPECT_EQ(a[25]["on"], false) << "the switch is as the ride found it";
    EXPECT_EQ(a[26]["prefs"], a[9]["prefs"]) << "the ride wrote nothing";
}

} // namespace
