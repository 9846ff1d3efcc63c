// The autopilot rides through the player's own input path, so a recorded run of it plays back
// bit for bit with the autopilot off: its presses are in the recording like a player's.
#include "app/GameProcess.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(AutopilotReplay, ARunTheAutopilotWonVerifiesBitForBitWithoutIt)
{
    // The process id in the folder name keeps test processes running at once apart, and clearing
    // the folder first drops what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("mb-autopilot-replay-{}", ::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "level1.replay").string();
    // Recording starts once the scene has run two frames and the autopilot is already on, so the
    // whole ride falls inside the file. The autopilot is switched off last because that answer
    // carries the list of rides.
    const apptest::GameRun ride = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string(), "--traffic-seed", "7"},
        apptest::Commands({
            {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
            {{"cmd", "setpref"}, {"key", "Level"}, {"int", 1}},
            {{"cmd", "load"}, {"scene", "Game Play"}},
            {{"cmd", "advance"}, {"frames", 2}},
            {{"cmd", "autopilot"}, {"on", true}},
            {{"cmd", "replay"}, {"action", "record"}, {"file", file}},
            {{"cmd", "advance"}, {"seconds", 100}},
            {{"cmd", "autopilot"}, {"on", false}},
        }));
    ASSERT_EQ(ride.exitCode, 0) << ride.err;
    ASSERT_EQ(ride.answers.size(), 8u) << ride.out;
    const nlohmann::json& rides = ride.answers.back()["rides"];
    ASSERT_EQ(rides.size(), 1u) << ride.out;
    EXPECT_EQ(rides[0]["outcome"], "LevelCompleted");

    // The second process gets a data folder of its own and no autopilot command, so it can't lean
    // on preferences the first run stored.
    const apptest::GameRun verify =
        apptest::RunGame({"--verify-replay", file, "--data-dir", (dir / "verify").string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    ASSERT_FALSE(verify.answers.empty()) << verify.err;
    // A replay that compared next to nothing could also exit with 0, hence the lower bound on
    // checks.
    EXPECT_GT(verify.answers.back()["checks"].get<int>(), 10) << verify.out;
    std::filesystem::remove_all(dir);
}

} // namespace
