// The autopilot rides the town's levels through the real binary, back to back in one process,
// with traffic on a fixed seed: every level must be won, no impact may pass 50 speed units, and
// the table of time left and tier per level is printed. Under the sanitizers one level is
// ridden (they slow the ride about thirtyfold).

#include "app/GameProcess.h"
#include "level/LevelClock.h"
#include "profile/ProfileKeys.h"
#include "scenes/TownLevels.h"
#include "scenes/TownPlan.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr int kLevelsRidden = 1;
#else
constexpr int kLevelsRidden = game::kLevelCount;
#endif
constexpr const char* kTrafficSeed = "7";
constexpr double kHardestAllowedImpact = 50.0; // speed units

struct Rides
{
    std::vector<Json> rides;
    std::string err;
};

// Every level from 1 to `levels` on bike `bike`, each given its whole time limit (a won level
// waits on the results screen for the rest of it).
Rides RideLevels(int levels, int bike, const std::string& name)
{
    const auto dir =
        std::filesystem::temp_directory_path() / fmt::format("mb-autopilot-{}-{}", name, ::getpid());
    std::filesystem::remove_all(dir);
    std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
        {{"cmd", "setpref"}, {"key", "Vehicle"}, {"int", bike}},
        {{"cmd", "autopilot"}, {"on", true}},
    };
    for (int level = 1; level <= levels; ++level)
    {
        commands.push_back({{"cmd", "setpref"}, {"key", "Level"}, {"int", level}});
        commands.push_back({{"cmd", "load"}, {"scene", "Game Play"}});
        commands.push_back({{"cmd", "advance"}, {"seconds", game::LevelTimeLimit(level) + 3.0f}});
    }
    commands.push_back({{"cmd", "autopilot"}});
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string(), "--traffic-seed", kTrafficSeed},
        apptest::Commands(commands));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.answers.size(), commands.size()) << run.out;
    Rides result;
    result.err = run.err;
    if (!run.answers.empty() && run.answers.back().contains("rides"))
        result.rides = run.answers.back()["rides"].get<std::vector<Json>>();
    return result;
}

std::string Table(const std::vector<Json>& rides)
{
    std::string table =
        "level | outcome        | time left (s) | ridden (s) | tier | hardest impact | resets\n";
    for (const Json& ride : rides)
        table += fmt::format(
            "{:>5} | {:<14} | {:>13.1f} | {:>10.1f} | {:>4} | {:>14.0f} | {}\n", ride["level"].get<int>(),
            ride["outcome"].get<std::string>(), ride["timeLeft"].get<double>(), ride["seconds"].get<double>(),
            ride["tier"].get<int>(), ride["hardestImpact"].get<double>(), ride["resets"].get<int>());
    return table;
}

void ExpectEveryLevelWon(const Rides& result, int levels)
{
    std::printf("%s", Table(result.rides).c_str());
    ASSERT_EQ(result.rides.size(), static_cast<size_t>(levels)) << result.err.substr(0, 4000);
    for (size_t i = 0; i < result.rides.size(); ++i)
    {
        const Json& ride = result.rides[i];
        EXPECT_EQ(ride["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(ride["outcome"], "LevelCompleted") << ride.dump();
        EXPECT_LT(ride["hardestImpact"].get<double>(), kHardestAllowedImpact) << ride.dump();
    }
}

TEST(AutopilotLevels, TheStarterBikeWinsEveryLevelInTraffic)
{
    ExpectEveryLevelWon(RideLevels(kLevelsRidden, 0, "starter"), kLevelsRidden);
}

// What the proof holds the autopilot to is measured: a bike thrown into the town's wall at
// 25 m/s records an impact of about 67 speed units.
TEST(AutopilotLevels, ARideRecordsItsHardestImpact)
{
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("mb-autopilot-wall-{}", ::getpid());
    std::filesystem::remove_all(dir);
    const std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
        {{"cmd", "setpref"}, {"key", "Level"}, {"int", 2}},
        {{"cmd", "load"}, {"scene", "Game Play"}},
        {{"cmd", "advance"}, {"seconds", 0.5}},
        {{"cmd", "autopilot"}, {"on", true}},
        {{"cmd", "place"},
         {"path", "/Vehicles/Street 125"},
         {"position", {0.0, 1.0, 830.0}},
         {"rotation", {0.0, 0.0, 0.0, 1.0}},
         {"velocity", {0.0, 0.0, 25.0}}},
        {{"cmd", "advance"}, {"seconds", 2}},
        {{"cmd", "set"}, {"component", "UIManager"}, {"field", "mytime"}, {"value", 0.5}},
        {{"cmd", "advance"}, {"seconds", 1}},
        {{"cmd", "autopilot"}},
    };
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.answers.size(), commands.size()) << run.err;
    const Json rides = run.answers.back()["rides"];
    ASSERT_EQ(rides.size(), 1u) << run.answers.back().dump();
    EXPECT_EQ(rides[0]["outcome"], "TimeUp");
    EXPECT_GT(rides[0]["hardestImpact"].get<double>(), kHardestAllowedImpact) << rides.dump();
}

// The measurement behind the README's per-level times for the fastest bike, which earns each
// level's intended tier; run with --gtest_also_run_disabled_tests (scripts/level-times does).
TEST(AutopilotLevels, DISABLED_TheFastestBikeWinsEveryLevelInTrafficAtItsIntendedTier)
{
    const Rides result = RideLevels(game::kLevelCount, 3, "fastest");
    ExpectEveryLevelWon(result, game::kLevelCount);
    const std::vector<game::LevelRoute> routes = game::PlanLevelRoutes(game::MakeTownPlan());
    ASSERT_EQ(routes.size(), result.rides.size());
    for (size_t i = 0; i < routes.size(); ++i)
        EXPECT_GE(result.rides[i]["tier"].get<int>(), routes[i].intendedTier) << "level " << i + 1;
}

} // namespace
