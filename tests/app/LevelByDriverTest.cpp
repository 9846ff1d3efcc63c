// Levels played through the real binary with the driver: one ridden with the on-screen
// throttle from the level list to its end point and back to the list, one lost to the clock
// and one lost to water, and the level commands (find by tag, place, sounds, widget details,
// the banner's rectangle, the control-mode setting).

#include "app/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{

// Owns one test's data folder: cleared before the run in case an earlier process left one, and
// removed when the test ends, even through a failing ASSERT. The name keeps the tests of one
// process apart.
struct LevelRun
{
    explicit LevelRun(const char* name)
        : dir(std::filesystem::temp_directory_path() /
              (std::string("mb-level-") + name + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir);
    }
    ~LevelRun() { std::filesystem::remove_all(dir); }

    // Runs the commands in one game process, with any extra arguments after the usual ones. The
    // checks in here are EXPECTs, which do not stop the caller, so a test has to ASSERT the number
    // of answers itself before it indexes them.
    apptest::GameRun Play(const std::vector<Json>& commands, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {"--headless", "--automation", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        apptest::GameRun run = apptest::RunGame(args, apptest::Commands(commands));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.answers.size(), commands.size()) << run.out;
        return run;
    }
    std::filesystem::path dir;
};

// Turns a braced list of pairs into one JSON object. Being a Json parameter, it reads {{"cmd",
// "prefs"}} as an object with one key, where bare braces inside a vector's list could be taken in
// another way.
Json Cmd(Json command)
{
    return command;
}

// Level 1 from a profile that has finished the tutorial, chosen on the level list.
std::vector<Json> ToTheLevel()
{
    return {
        Cmd({{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}}),
        Cmd({{"cmd", "setpref"}, {"key", "Level"}, {"int", 1}}),
        Cmd({{"cmd", "setpref"}, {"key", "UnlockedLevel"}, {"int", 1}}),
        Cmd({{"cmd", "setpref"}, {"key", "Earning"}, {"int", 100}}),
        Cmd({{"cmd", "load"}, {"scene", "Level Selection"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 0.2}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/Levels/Level1"}}),
        Cmd({{"cmd", "advance"}, {"frames", 1}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/Play"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 2.5}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/LoadingWindow/Continue"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 0.5}}),
    };
}

// Follows one whole ride: the level is opened through the menus, the throttle is pressed once and
// stays down, and the stored results, sounds and analytics are read after the finish.
TEST(LevelByDriver, RiddenWithTheOnScreenThrottleToItsEndPointAndBackToTheList)
{
    LevelRun run("ride");
    std::vector<Json> commands = ToTheLevel();
    // The last command of the way in is an advance, and its answer names the scene reached.
    const size_t inLevel = commands.size() - 1;
    const std::vector<Json> ride = {
        Cmd({{"cmd", "find"}, {"tag", "EndPoint"}}),
        Cmd({{"cmd", "pointer"}, {"path", "Canvas/HUD/Controls/Throttle"}, {"state", "down"}, {"id", 2}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.0}}),
        Cmd({{"cmd", "find"}, {"path", "Canvas/HUD/Controls/Throttle"}}),
        Cmd({{"cmd", "adstate"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 25}}),
        Cmd({{"cmd", "prefs"}}),
        Cmd({{"cmd", "sounds"}, {"since", 0}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/RateDialoge/MainPanel/Panel/Close"}}),
        Cmd({{"cmd", "advance"}, {"frames", 1}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/Next"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 2.5}}),
        Cmd({{"cmd", "tap"}, {"path", "Canvas/LoadingWindow/Continue"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 0.5}}),
        Cmd({{"cmd", "events"}}),
    };
    // Taken before the ride is appended, so a[first + n] answers ride[n]. With the 12 commands of
    // ToTheLevel, first is 12 and the prefs of ride[6] are answer 18.
    const size_t first = commands.size();
    commands.insert(commands.end(), ride.begin(), ride.end());
    apptest::GameRun game = run.Play(commands);
    ASSERT_EQ(game.answers.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_TRUE(game.answers[i].value("ok", false))
            << commands[i].dump() << " -> " << game.answers[i].dump();
    const auto& a = game.answers;
    EXPECT_EQ(a[inLevel]["scene"], "Game Play");
    EXPECT_EQ(a[first]["path"], "/Parking Points/ParkingPoint1/EndPoint");
    // Read one second after the press, so it shows the button while it is held.
    const Json& throttle = a[first + 3];
    EXPECT_EQ(throttle["pressed"], true);
    EXPECT_EQ(throttle["sprite"], "circle");
    EXPECT_GE(throttle["size"][0].get<double>(), 150.0);
    // The banner sits in the bottom centre, clear of every control.
    const Json rect = a[first + 4]["banner"]["rect"];
    // The comparison is horizontal only: the throttle's left edge may not lie left of the banner's
    // left edge plus its width. A banner at 480 that is 320 wide would need a throttle starting at
    // 800 or beyond.
    const Json button = throttle["screenRect"];
    EXPECT_GE(button[0].get<double>(), rect[0].get<double>() + rect[2].get<double>());
    const Json prefs = a[first + 6]["prefs"];
    EXPECT_EQ(prefs["GameOver"], "LevelCompleted");
    // The profile began with level 1 unlocked, so finishing it opens level 2.
    EXPECT_EQ(prefs["UnlockedLevel"], 2);
    // ToTheLevel stored 100 as the starting balance and TotalEarning holds this ride's reward.
    // Comparing the two avoids fixing the amount, and the next check makes sure it is not zero.
    EXPECT_EQ(prefs["Earning"], 100 + prefs["TotalEarning"].get<int>());
    EXPECT_GT(prefs["TotalEarning"].get<int>(), 0);
    // Clip and path have to match on the same entry; the jingle played from another object would
    // not count.
    bool jingle = false;
    for (const Json& sound : a[first + 7]["sounds"])
        jingle = jingle || (sound["clip"] == "jingle_completed" && sound["path"] == "/Main Camera");
    EXPECT_TRUE(jingle) << a[first + 7].dump();
    // Answer 13 follows the tap on Next, the wait for the loader and the tap on Continue.
    EXPECT_EQ(a[first + 13]["scene"], "Level Selection");
    EXPECT_NE(a[first + 14].dump().find("NextMissionFromGameOver"), std::string::npos) << "next's analytics";
}

// Both losses happen in one process: the results screen of the first is left by loading the second
// scene directly. The first is caused by the clock, the second by placing the bike over water.
TEST(LevelByDriver, LostToTheClockAndLostToWater)
{
    LevelRun run("lost");
    std::vector<Json> commands = ToTheLevel();
    // The first command leaves one second on the level's clock, and the 1.2 s advance after it
    // runs past that. The bike is later placed with a small downward speed, so that it drops in
    // soon.
    const std::vector<Json> more = {
        Cmd({{"cmd", "set"}, {"component", "UIManager"}, {"field", "mytime"}, {"value", 1.0}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.2}}),
        Cmd({{"cmd", "prefs"}}),
        Cmd({{"cmd", "load"}, {"scene", "Proving Ground"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 0.2}}),
        Cmd({{"cmd", "place"},
             {"path", "/Vehicles/Street 125"},
             {"position", {-30.0, 1.0, -700.0}},
             {"rotation", {0.0, 0.0, 0.0, 1.0}},
             {"velocity", {0.0, -1.0, 0.0}}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.5}}),
        Cmd({{"cmd", "scene"}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.0}}),
        Cmd({{"cmd", "prefs"}}),
    };
    // As in the ride above, first + n is the answer to the n-th command of the second list.
    const size_t first = commands.size();
    commands.insert(commands.end(), more.begin(), more.end());
    apptest::GameRun game = run.Play(commands);
    ASSERT_EQ(game.answers.size(), commands.size());
    const auto& a = game.answers;
    EXPECT_EQ(a[first + 1]["scene"], "Game Over");
    EXPECT_EQ(a[first + 2]["prefs"]["GameOver"], "TimeUp");
    // The balance is still the 100 the profile started with.
    EXPECT_EQ(a[first + 2]["prefs"]["Earning"], 100) << "a failed level pays nothing";
    // The answer to place reports the position asked for, before any advance has moved the bike.
    EXPECT_EQ(a[first + 5]["position"], Json::array({-30.0, 1.0, -700.0})) << a[first + 5].dump();
    // The checks fall 1.5 s and 2.5 s after the placement. With a delay of 2 s from the fall, both
    // hold only if the bike reaches the water within the first half second.
    EXPECT_EQ(a[first + 7]["scene"], "Proving Ground") << "water fails 2 s after falling in";
    EXPECT_EQ(a[first + 8]["scene"], "Game Over");
    // Water is stored under the same result as a collision; there is no separate word for it.
    EXPECT_EQ(a[first + 9]["prefs"]["GameOver"], "Crash");
}

TEST(LevelByDriver, BadPlacementsAreRefusedAndTheControlModeIsASetting)
{
    LevelRun run("settings");
    // The constructor only clears the folder, so it has to be created before the settings file can
    // be written there.
    std::filesystem::create_directories(run.dir);
    const auto settings = run.dir / "settings.json";
    // The package id and the store address are chosen here, so the address opened at the end can
    // be checked in full.
    std::ofstream(settings) << R"({"packageId": "com.studio.motorbike", "level": {"controlMode": "simple"},)"
                               R"( "store": {"appAddress": "https://store.example/app?id="}})";
    const std::vector<Json> commands = {
        Cmd({{"cmd", "load"}, {"scene", "Game Play"}}),
        Cmd({{"cmd", "advance"}, {"frames", 2}}),
        Cmd({{"cmd", "get"}, {"component", "BikeControl"}, {"field", "controlMode"}}),
        Cmd({{"cmd", "place"}, {"path", "/Nowhere"}, {"position", {0, 0, 0}}}),
        Cmd({{"cmd", "place"}, {"path", "/Vehicles/Street 125"}, {"position", {0, 1e30, 0}}}),
        Cmd({{"cmd", "place"},
             {"path", "/Vehicles/Street 125"},
             {"position", {0, 1, 0}},
             {"rotation", {0, 0, 0, 0}}}),
        Cmd({{"cmd", "find"}, {"tag", "NoSuchTag"}}),
        Cmd({{"cmd", "call"}, {"component", "UIManager"}, {"op", "PauseBtnFun"}}),
        Cmd({{"cmd", "call"}, {"component", "UIManager"}, {"op", "Home"}}),
        Cmd({{"cmd", "load"}, {"scene", "Game Over"}}),
        Cmd({{"cmd", "advance"}, {"frames", 2}}),
        Cmd({{"cmd", "call"}, {"component", "GameOver"}, {"op", "RateUs"}}),
        Cmd({{"cmd", "call"}, {"component", "GameOver"}, {"op", "MenuFun"}}),
        Cmd({{"cmd", "opened"}}),
        Cmd({{"cmd", "events"}}),
    };
    apptest::GameRun game = run.Play(commands, {"--settings", settings.string()});
    ASSERT_EQ(game.answers.size(), commands.size());
    EXPECT_EQ(game.answers[2]["value"], "simple");
    // An unknown object, a coordinate of 1e30 and a rotation of all zeros, which has no length and
    // so cannot be a rotation. The default of true makes an answer without "ok" fail the check.
    for (size_t i : {3u, 4u, 5u})
        EXPECT_FALSE(game.answers[i].value("ok", true)) << game.answers[i].dump();
    // An unknown tag is an answer of "not found", unlike the placements above, which are refused.
    EXPECT_EQ(game.answers[6]["found"], false);
    // The store page is the setting followed by the package id.
    EXPECT_NE(game.answers[13].dump().find("https://store.example/app?id=com.studio.motorbike"),
              std::string::npos)
        << game.answers[13].dump();
    // The pause, pause-home and results-menu buttons report to analytics through the sequencer.
    const std::string events = game.answers[14].dump();
    // Each name ends in a colon, so the check matches the fixed part and leaves the game time
    // after it open.
    for (const char* name :
         {"GamePaused_AtGameTime:", "BackToMenuFromPause_GameTime:", "BackToMenuFromMission_GameTime:"})
        EXPECT_NE(events.find(name), std::string::npos) << name << " in " << events;
}

} // namespace

// The clock runs out while the player holds the throttle: the move to the results screen tears
// the HUD down with the button still held, and its release on the way out finds the bike's
// camera already gone; that is no fault and is not logged as one.
TEST(LevelByDriver, AThrottleHeldAsTheLevelEndsIsReleasedQuietly)
{
    // The order of commands matters: the press comes first, the hold is confirmed, and only then
    // is the clock cut to half a second, so the level ends with the pointer still down.
    LevelRun run("held");
    const char* throttle = "/Canvas/HUD/Controls/Throttle";
    const std::vector<Json> commands = {
        Cmd({{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.0}}),
        Cmd({{"cmd", "pointer"}, {"path", throttle}, {"state", "down"}, {"id", 3}}),
        Cmd({{"cmd", "advance"}, {"seconds", 1.0}}),
        Cmd({{"cmd", "get"}, {"path", throttle}, {"component", "Button"}, {"field", "isPressed"}}),
        Cmd({{"cmd", "set"}, {"component", "UIManager"}, {"field", "mytime"}, {"value", 0.5}}),
        Cmd({{"cmd", "advance"}, {"seconds", 2.0}}),
    };
    // The level is opened by an argument, so the test needs no way through the menus.
    apptest::GameRun game = run.Play(commands, {"--level", "1"});
    ASSERT_EQ(game.answers.size(), commands.size());
    // Without this the test could pass with a button that was never held, and the release would
    // not be exercised at all.
    EXPECT_EQ(game.answers[4]["value"], true) << game.answers[4].dump();
    EXPECT_EQ(game.answers[6]["scene"], "Game Over");
    // Searches the error stream, where the message about a missing object would appear.
    EXPECT_EQ(apptest::CountLines(game.err, "is gone"), 0) << game.err;
}

// One finished ride pays once: the results screen loaded again for it shows the reward and adds
// nothing; the next ride's start clears the mark, and its results pay again.
TEST(LevelByDriver, TheResultsLoadedTwicePayOneRideOnce)
{
    LevelRun run("paid");
    // These three steps repeat through the list, so they are built once. The numbers beside the
    // list are the positions of their answers.
    const Json toResults = Cmd({{"cmd", "load"}, {"scene", "Game Over"}});
    const Json settle = Cmd({{"cmd", "advance"}, {"seconds", 0.3}});
    const Json prefs = Cmd({{"cmd", "prefs"}});
    // No ride is played here: the stored values stand in for a finished one. The later setpref
    // changes the reward from 300 to 200, so a second payment can be told from the first.
    const std::vector<Json> commands = {
        Cmd({{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}}),
        Cmd({{"cmd", "setpref"}, {"key", "Earning"}, {"int", 100}}),
        Cmd({{"cmd", "setpref"}, {"key", "TotalEarning"}, {"int", 300}}),
        Cmd({{"cmd", "setpref"}, {"key", "GameOver"}, {"string", "LevelCompleted"}}),
        toResults,
        settle,
        prefs, // 4..6: paid
        toResults,
        settle,
        prefs, // 7..9: the same ride again
        Cmd({{"cmd", "load"}, {"scene", "Game Play"}}),
        settle,
        prefs, // 10..12: a new ride starts
        Cmd({{"cmd", "setpref"}, {"key", "TotalEarning"}, {"int", 200}}),
        toResults,
        settle,
        prefs, // 14..16: its results
    };
    apptest::GameRun game = run.Play(commands);
    ASSERT_EQ(game.answers.size(), commands.size());
    const auto& a = game.answers;
    EXPECT_EQ(a[5]["scene"], "Game Over");
    // 100 in the balance plus the reward of 300.
    EXPECT_EQ(a[6]["prefs"]["Earning"], 400);
    EXPECT_EQ(a[8]["scene"], "Game Over");
    // Paying the same ride again would have made this 700.
    EXPECT_EQ(a[9]["prefs"]["Earning"], 400) << "paid once";
    EXPECT_EQ(a[9]["prefs"]["TotalEarning"], 300) << "the reward shown stays";
    EXPECT_EQ(a[11]["scene"], "Game Play");
    // The 400 from before plus the new reward of 200. Loading the level in between is what allows
    // this payment, since the list does not set the GameOver value again.
    EXPECT_EQ(a[16]["prefs"]["Earning"], 600);
}
