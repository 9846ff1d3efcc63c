// The traffic's physics radius through the real binary: a settings file sets it, the driver's
// traffic answer shows it, and only agents within it of the bike are bodies in the physics world.

#include "app/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{

// Level 1 with a settings file whose physics radius is `radius`, `seconds` in; the answers of
// the tutorial's pref, the advance and the traffic command.
apptest::GameRun RunWithPhysicsRadius(int radius, double seconds, std::vector<std::string> extra)
{
    const fs::path dir = apptest::FreshFolder("mb-traffic-physics-" + std::to_string(radius) + "-");
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"packageId": "com.studio.motorbike", "traffic": {"physicsRadius": )"
                            << radius << "}}";
    const std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
        {{"cmd", "advance"}, {"seconds", seconds}},
        {{"cmd", "traffic"}},
    };
    std::vector<std::string> args = {
        "--headless",      "--automation", "--data-dir", (dir / "data").string(), "--settings",
        settings.string(), "--level",      "1",          "--traffic-seed",        "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    apptest::GameRun run = apptest::RunGame(args, apptest::Commands(commands));
    fs::remove_all(dir);
    return run;
}

} // namespace

TEST(TrafficByBinary, ThePhysicsRadiusSettingDecidesWhichAgentsAreBodies)
{
    const apptest::GameRun run = RunWithPhysicsRadius(120, 12, {"--autopilot"});
    ASSERT_EQ(run.answers.size(), 3u) << run.err;
    const Json& traffic = run.answers[2];
    EXPECT_EQ(traffic["physicsRadius"], 120.0);
    int near = 0, far = 0;
    for (const char* kind : {"cars", "pedestrians"})
        for (const Json& agent : traffic[kind])
        {
            // The distance is the spawner's of the step's start; a step moves nothing 2 m, and a
            // body stays in for 10 m beyond the radius.
            const double distance = agent["bikeDistance"].get<double>();
            if (distance < 118.0)
            {
                EXPECT_TRUE(agent["physics"].get<bool>()) << agent.dump();
                ++near;
            }
            else if (distance > 132.0)
            {
                EXPECT_FALSE(agent["physics"].get<bool>()) << agent.dump();
                ++far;
            }
        }
    EXPECT_GT(far, 0) << traffic.dump();
    EXPECT_GT(near, 0) << traffic.dump();
}

// A physics radius too small to hold the agents near the bike is refused where the settings
// are read: the default is used, with a warning that names the setting.
TEST(TrafficByBinary, APhysicsRadiusBelowTheLeastFallsBackWithAWarning)
{
    const apptest::GameRun run = RunWithPhysicsRadius(10, 1, {});
    ASSERT_EQ(run.answers.size(), 3u) << run.err;
    EXPECT_EQ(run.answers[2]["physicsRadius"], 90.0) << run.answers[2].dump();
    EXPECT_NE(run.err.find("'/traffic/physicsRadius' is 10, not a number from 30 to 5000; using 90"),
              std::string::npos)
        << run.err;
}

// The spawner's own floor on the radius, for a value that never passed the settings' check: set
// through the driver while the spawner waits for the tutorial, it is raised to 30 m when the
// spawner starts, with a warning.
TEST(TrafficByBinary, ASpawnersPhysicsRadiusBelowTheLeastIsRaisedWithAWarning)
{
    const fs::path dir = apptest::FreshFolder("mb-traffic-spawner-radius-");
    const std::vector<Json> commands = {
        {{"cmd", "advance"}, {"seconds", 1}},
        {{"cmd", "set"},
         {"path", "/TrafficeSpawner"},
         {"component", "TrafficSpawner"},
         {"field", "physicsRadius"},
         {"value", 12}},
        {{"cmd", "tap"}, {"path", "/Canvas/Fulltutorial/Panel/Start"}},
        {{"cmd", "advance"}, {"seconds", 5}},
        {{"cmd", "traffic"}},
    };
    const apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string(), "--level", "1",
                          "--traffic-seed", "3"},
                         apptest::Commands(commands));
    fs::remove_all(dir);
    ASSERT_EQ(run.answers.size(), 5u) << run.err;
    for (const Json& answer : run.answers)
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_TRUE(run.answers[4]["active"].get<bool>()) << run.answers[4].dump();
    EXPECT_EQ(run.answers[4]["physicsRadius"], 30.0) << run.answers[4].dump();
    EXPECT_EQ(apptest::CountLines(run.err, "TrafficSpawner: physics radius 12 m is below 30 m; 30 m used"), 1)
        << run.err;
}
