#include "flow/Splash.h"
#include "game/GameTestSupport.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using namespace eng;
using gametest::Game;
using gametest::kFrame;

// A data folder shared by the launches of one test, removed at the end.
struct DataFolder
{
    DataFolder()
        : path(std::filesystem::temp_directory_path() /
               ("splash-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path);
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// One launch of the game on `folder`: optionally writes the cash first, runs the splash with the
// clear-data setting given, and returns the cash the main menu then finds.
int LaunchThroughSplash(const std::filesystem::path& folder, bool clearData, int earningBefore = -1)
{
    RuntimeOptions options;
    options.dataDir = folder;
    Game g(options);
    if (earningBefore >= 0) PlayerPrefs::SetInt(game::kEarning, earningBefore);
    g.runtime.settings().Set("/clearData", clearData);
    g.Open("Splash");
    EXPECT_EQ(g.Get<game::Splash>("Splash")->ClearData, clearData);
    EXPECT_NEAR(g.SecondsUntilScene("Main Menu", 10.0f), game::Splash::kMainMenuDelay, 2.5f * kFrame);
    return PlayerPrefs::GetInt(game::kEarning);
}

TEST(SplashClearData, OffKeepsTheProfileAcrossLaunchesOnWipesItAtEveryLaunch)
{
    DataFolder folder;
    EXPECT_EQ(LaunchThroughSplash(folder.path, false, 740), 740);
    EXPECT_EQ(LaunchThroughSplash(folder.path, false), 740) << "the profile survives a launch";
    EXPECT_EQ(LaunchThroughSplash(folder.path, true), 0) << "cleared at launch";
    EXPECT_EQ(LaunchThroughSplash(folder.path, true, 950), 0) << "cleared again at the next launch";
    EXPECT_EQ(LaunchThroughSplash(folder.path, false), 0);
}

TEST(SplashClearData, DefaultsToOffFromTheCommittedSettings)
{
    Game g;
    PlayerPrefs::SetInt(game::kEarning, 5);
    g.Open("Splash");
    EXPECT_FALSE(g.Get<game::Splash>("Splash")->ClearData);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), 5);
}

} // namespace
