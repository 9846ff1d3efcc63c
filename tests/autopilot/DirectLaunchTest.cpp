// Direct launch through the real binary: --level and --bike are checked, the level scene starts
// at once, the profile is written only for an open level on an owned bike, and without consent
// no ad is shown and no analytics event is sent. --autopilot and the driver's autopilot command
// hand the bike to the autopilot.

#include "app/GameProcess.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{

// A player's data folder that outlives single launches. Each Run starts a new game process on the
// same folder, so what one launch stores the next one reads, and the folder goes away with the
// object.
struct Profile
{
    // The path is made unique by test name and process id. The folder is only cleared here, not
    // created; the game process is handed the path.
    explicit Profile(const std::string& name)
        : dir(fs::temp_directory_path() / fmt::format("mb-direct-{}-{}", name, ::getpid()))
    {
        fs::remove_all(dir);
    }
    ~Profile() { fs::remove_all(dir); }

    // The fixed switches come first and the case's own follow, so each launch made through here is
    // headless and driven by commands. A launch that must not have those switches has to call
    // RunGame itself.
    apptest::GameRun Run(std::vector<std::string> extra, const std::vector<Json>& commands = {}) const
    {
        std::vector<std::string> args = {"--headless", "--automation", "--data-dir", dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return apptest::RunGame(args, apptest::Commands(commands));
    }
    // Stores these values, as an earlier session of the player would have.
    void Store(const std::vector<std::pair<std::string, int>>& values) const
    {
        std::vector<Json> commands;
        for (const auto& [key, value] : values)
            commands.push_back({{"cmd", "setpref"}, {"key", key}, {"int", value}});
        // ASSERT_EQ leaves only this helper when it fails; the calling test is marked as failed
        // but carries on.
        ASSERT_EQ(Run({}, commands).exitCode, 0);
    }
    // Reads the preferences through another launch, without a level, so a comparison before and
    // after relies on such a launch changing nothing itself. If the process gave no answer, at(0)
    // throws and the test fails there.
    Json Prefs() const { return Run({}, {{{"cmd", "prefs"}}}).answers.at(0)["prefs"]; }

    fs::path dir;
};

TEST(DirectLaunch, RefusesALevelOrBikeOutOfRangeAndABenchmarkWithALoopOfItsOwnWithExitCodeTwo)
{
    // The second member is the switch the error text has to mention. In the case with both --level
    // and --scene it is --scene, the one that clashes, although --level comes first.
    const struct
    {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"--level", "0"}, "--level"},
        {{"--level", "16"}, "--level"},
        {{"--level", "two"}, "--level"},
        {{"--bike", "4"}, "--bike"},
        {{"--bike", "-1"}, "--bike"},
        {{"--level", "2", "--scene", "Splash"}, "--scene"},
        {{"--benchmark", "--headless", "--automation"}, "--benchmark"},
        {{"--benchmark", "--fullscreen"}, "--benchmark"},
    };
    // All refused launches share one profile, so the single check after the loop catches a write
    // by whichever case made it.
    Profile profile("refused");
    for (const auto& c : cases)
    {
        // The failure message prints the first two arguments, so a new case needs at least two.
        apptest::GameRun run = profile.Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << " " << c.args[1] << ": " << run.err.substr(0, 300);
        EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
    }
    EXPECT_TRUE(profile.Prefs().empty()) << "a refused launch writes nothing";
}

TEST(DirectLaunch, WritesTheChoiceOnlyForAnOpenLevelOnAnOwnedBike)
{
    Profile profile("choice");
    // Levels up to 3 are open and bike 1 is owned, while level 1 and bike 0 are the stored choice.
    // The first case asks for level 3, the highest open one, which shows that the limit itself
    // still counts as open.
    profile.Store({{"UnlockedLevel", 3}, {"Car1", 1}, {"Level", 1}, {"Vehicle", 0}, {"Earning", 50}});
    const std::vector<Json> look = {
        {{"cmd", "advance"}, {"seconds", 0.5}},
        {{"cmd", "get"}, {"component", "UIManager"}, {"field", "levelNum"}},
        {{"cmd", "find"}, {"tag", "Player"}},
    };
    // The order of the cases matters. The second gives no --bike and still expects the Trail 450,
    // which is the bike the first case chose and stored in this same profile.
    const struct
    {
        std::vector<std::string> args;
        int level;
        const char* bike;
        bool written;
    } cases[] = {
        {{"--level", "3", "--bike", "1"}, 3, "/Vehicles/Trail 450", true},
        {{"--level", "9"}, 9, "/Vehicles/Trail 450", false},                     // locked level
        {{"--level", "2", "--bike", "3"}, 2, "/Vehicles/Superbike 1000", false}, // a bike not bought
    };
    for (const auto& c : cases)
    {
        // Taken anew for each case, because the first one changes the profile on purpose and the
        // later ones must be compared with that state.
        const Json before = profile.Prefs();
        apptest::GameRun run = profile.Run(c.args, look);
        ASSERT_EQ(run.answers.size(), look.size()) << run.err;
        EXPECT_EQ(run.answers[0]["scene"], "Game Play");
        EXPECT_EQ(run.answers[1]["value"], c.level);
        EXPECT_EQ(run.answers[2]["path"], c.bike);
        const Json after = profile.Prefs();
        if (c.written)
        {
            EXPECT_EQ(after["Level"], c.level);
        }
        else
        {
            EXPECT_EQ(after, before) << "an unpaid ride writes nothing";
        }
        // A missing key reads as 0 here, so a profile that never held the key passes too.
        EXPECT_EQ(after.value("Car3", 0), 0) << "no bike is handed out";
    }
}

TEST(DirectLaunch, WithoutConsentNoAdShowsAndNoAnalyticsEventIsSent)
{
    // The answers are read by position below: 4 is the ad state and 5 the events, so a command
    // added in the middle shifts both. The interstitial is made ready before the pause, which
    // leaves consent as the only thing that differs between the two passes.
    const std::vector<Json> pauseWithAnAdReady = {
        {{"cmd", "advance"}, {"seconds", 0.5}},
        {{"cmd", "ads"}, {"network", "admob"}, {"kind", "interstitial"}, {"ready", true}, {"latency", 0}},
        {{"cmd", "call"}, {"component", "UIManager"}, {"op", "PauseBtnFun"}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "adstate"}},
        {{"cmd", "events"}},
    };
    // The pass with consent is the control: it shows that this script does bring up an ad and send
    // events, so the silence of the other pass means something.
    for (bool consent : {true, false})
    {
        // A new profile for each pass keeps the stored consent of the first from reaching the
        // second.
        Profile profile(consent ? "consent" : "no-consent");
        if (consent) profile.Store({{"PrivacyPanel", 1}});
        apptest::GameRun run = profile.Run({"--level", "1"}, pauseWithAnAdReady);
        ASSERT_EQ(run.answers.size(), pauseWithAnAdReady.size()) << run.err;
        const Json& events = run.answers[5];
        EXPECT_EQ(events["analytics"].empty(), !consent) << events.dump();
        EXPECT_EQ(events["social"].empty(), !consent) << events.dump();
        EXPECT_EQ(run.answers[4]["showing"], consent) << run.answers[4].dump();
    }
}

TEST(DirectLaunch, TheAutopilotRidesFromTheCommandLineAndByTheDriver)
{
    Profile profile("autopilot");
    profile.Store({{"IsTutorial", 1}});
    // The autopilot command without "on" only asks for the state, and its answer lists the
    // finished rides. The text "yes" must be refused rather than read as true.
    const std::vector<Json> ride = {
        {{"cmd", "advance"}, {"seconds", 100}},
        {{"cmd", "autopilot"}},
        {{"cmd", "autopilot"}, {"on", "yes"}},
        {{"cmd", "autopilot"}, {"on", false}},
    };
    apptest::GameRun run = profile.Run({"--level", "1", "--autopilot", "--traffic-seed", "7"}, ride);
    ASSERT_EQ(run.answers.size(), ride.size()) << run.err;
    EXPECT_EQ(run.answers[0]["scene"], "Game Over");
    const Json& rides = run.answers[1]["rides"];
    ASSERT_EQ(rides.size(), 1u) << run.answers[1].dump();
    EXPECT_EQ(rides[0]["outcome"], "LevelCompleted");
    EXPECT_EQ(run.answers[1]["on"], true);
    EXPECT_EQ(run.answers[2]["ok"], false) << "'on' must be a boolean";
    EXPECT_EQ(run.answers[3]["on"], false);

    // Without the switch the bike stands at the start; the driver's command hands it over.
    const std::vector<Json> byDriver = {
        {{"cmd", "advance"}, {"seconds", 5}},
        {{"cmd", "get"}, {"component", "BikeControl"}, {"field", "speed"}},
        {{"cmd", "autopilot"}, {"on", true}},
        {{"cmd", "advance"}, {"seconds", 3}},
        {{"cmd", "get"}, {"component", "BikeControl"}, {"field", "speed"}},
        {{"cmd", "find"}, {"path", "/Canvas/HUD/Controls/Throttle"}},
    };
    // This launch leaves out --autopilot. The speed is read twice, after 5 seconds untouched and
    // again 3 seconds after the command, so the gain can be put down to the autopilot.
    run = profile.Run({"--level", "1"}, byDriver);
    ASSERT_EQ(run.answers.size(), byDriver.size()) << run.err;
    EXPECT_LT(run.answers[1]["value"].get<double>(), 1.0);
    EXPECT_GT(run.answers[4]["value"].get<double>(), 5.0);
}

} // namespace

namespace
{

TEST(DirectLaunch, TheBenchmarkRidesAndPrintsItsFiguresWithoutWritingTheProfile)
{
    Profile profile("benchmark");
    profile.Store({{"PrivacyPanel", 1}, {"Level", 2}});
    const Json before = profile.Prefs();
    // Profile::Run can't be used, since it adds --headless and --automation, which a benchmark
    // refuses with exit code 2. The profile's folder is passed by hand instead.
    apptest::GameRun run = apptest::RunGame(
        {"--benchmark", "--seconds", "1", "--size", "160x90", "--data-dir", profile.dir.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The stored level is 2, yet the benchmark must report level 6, so it doesn't take its level
    // from the profile. One second gives 60 frames, and the blank after "60" keeps a longer number
    // such as 600 from matching.
    for (const char* figure :
         {"benchmark: level 6, bike 0, traffic seed 1, 160x90", "frames: 60 ", "real-time factor",
          "frame time: p50", "physics step: p50", "heap allocations per frame"})
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure << " in " << run.out;
    EXPECT_EQ(profile.Prefs(), before) << "a benchmark writes nothing";
}

} // namespace
