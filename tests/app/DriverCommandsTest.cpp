// The driver's input, ad and service commands through the real binary, in one first launch:
// consent by `tap`, the first start's language chooser and daily rewards closed, the menu's Play by a
// `pointer` tap, an interstitial held and closed by `adfinish` (then none ready, so Play's own interstitial
// finds no fill), and the read-only commands answering their lists.

#include "app/GameProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

// The answers are checked by their position in the command list, so a command added or removed in
// the middle shifts every index after it.
TEST(DriverCommandsByBinary, AFirstLaunchByTapPointerButtonAndAnAdClosedByTheDriver)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("mb-driver-cmds-" + std::to_string(::getpid()));
    // The run depends on an empty data folder: the consent panel, the language chooser and the
    // daily rewards are expected because nothing is stored yet.
    std::filesystem::remove_all(dir);
    const std::vector<Json> commands = {
        {{"cmd", "advance"}, {"seconds", 1}},
        {{"cmd", "alpha"}, {"object", "Canvas/PrivacyPanel"}},
        {{"cmd", "tap"}, {"object", "Canvas/PrivacyPanel/Accept"}},
        {{"cmd", "advance"}, {"seconds", 6.9}},
        {{"cmd", "ads"}, {"network", "admob"}, {"kind", "interstitial"}, {"ready", true}, {"latency", 0}},
        {{"cmd", "call"}, {"component", "AdsLoader"}, {"op", "MainMenu_Ads"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "adfinish"}, {"result", "finished"}},
        {{"cmd", "ads"}, {"network", "admob"}, {"kind", "interstitial"}, {"ready", false}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "tap"}, {"object", "Canvas/LanguageChooser/Panel/Close"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "tap"}, {"object", "Canvas/DailyRewardsWindow/Panel/Close"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "button"}, {"name", "Jump"}, {"held", true}},
        {{"cmd", "button"}, {"name", "Jump"}, {"held", nullptr}},
        {{"cmd", "pointer"}, {"path", "Canvas/Menu/Play"}, {"state", "tap"}},
        {{"cmd", "advance"}, {"seconds", 2}},
        {{"cmd", "tap"}, {"object", "Canvas/LoadingWindow/Continue"}},
        {{"cmd", "advance"}, {"seconds", 0.2}},
        {{"cmd", "toasts"}},
        {{"cmd", "events"}},
        {{"cmd", "opened"}},
        {{"cmd", "notifications"}},
    };
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    // Removed before the checks, because a failing ASSERT returns from the test and would leave
    // the folder behind.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The later checks index into the answers, so a short list has to stop the test here.
    ASSERT_EQ(run.answers.size(), commands.size()) << run.out;
    // An answer without an "ok" field counts as a failure.
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(run.answers[i].value("ok", false), true)
            << commands[i].dump() << " -> " << run.answers[i].dump();

    EXPECT_EQ(run.answers[1]["alpha"], 1.0);
    EXPECT_EQ(run.answers[3]["scene"], "Main Menu") << "the consent tap led on through the splash";
    // Command 4 makes an interstitial ready with no latency and command 5 asks for it, so one
    // frame later, at command 6, the game is already paused.
    EXPECT_EQ(run.answers[6]["paused"], true) << "the interstitial holds the game";
    EXPECT_EQ(run.answers[7]["showing"], false) << "adfinish closed it";
    // Two frames after adfinish the game runs again. The taps that close the first start's windows
    // come after this point.
    EXPECT_EQ(run.answers[9]["paused"], false);
    // Command 16 is the tap on Play, 17 gives the loader two seconds and 18 presses Continue, so
    // the scene has changed by the advance at 19.
    EXPECT_EQ(run.answers[19]["scene"], "Vehicle Selection") << "the pointer's tap on Play opened the loader";
    // For these last four commands just the shape of the answer is checked, not what the lists
    // hold.
    EXPECT_TRUE(run.answers[20]["toasts"].is_array());
    EXPECT_TRUE(run.answers[21]["analytics"].is_array());
    EXPECT_TRUE(run.answers[22]["opened"].is_array());
    EXPECT_TRUE(run.answers[23]["scheduled"].is_array());
}
