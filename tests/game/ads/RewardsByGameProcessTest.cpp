#include "app/GameProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

using Json = nlohmann::json;

namespace
{

// Runs the game binary under automation with `commands`, one per line, and returns its answers.
std::vector<Json> RunGame(const std::vector<Json>& commands)
{
    auto dir = std::filesystem::temp_directory_path() / ("mb-rewards-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::filesystem::remove_all(dir);
    return run.answers;
}

// Through the real game: an AppLovin reward event pays only with a plain decimal amount, and a
// reward at the top of the balance stops there.
TEST(RewardsByGameProcess, ApplovinAmountsAndTheBalanceLimit)
{
    const Json reward = {{"cmd", "setpref"}, {"key", "FreeCash"}, {"int", 1}};
    const Json advance = {{"cmd", "advance"}, {"frames", 2}};
    const Json prefs = {{"cmd", "prefs"}};
    auto event = [](const char* text) { return Json{{"cmd", "applovin_event"}, {"text", text}}; };
    std::vector<Json> answers = RunGame({
        {{"cmd", "advance"}, {"frames", 3}},
        {{"cmd", "net"}, {"reachable", true}},
        {{"cmd", "setpref"}, {"key", "Earning"}, {"int", 2147483600}},
        reward,
        event("REWARDAPPROVEDINFO|nan|coins"),
        advance,
        prefs, // 6
        event("REWARDAPPROVEDINFO|0x10|coins"),
        advance,
        prefs, // 9
        event("REWARDAPPROVEDINFO|10|coins"),
        advance,
        prefs, // 12
    });
    ASSERT_EQ(answers.size(), 13u);
    for (const Json& answer : answers)
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    EXPECT_EQ(answers[6]["prefs"]["Earning"], 2147483600) << "\"nan\" is no amount";
    EXPECT_EQ(answers[6]["prefs"]["FreeCash"], 1);
    EXPECT_EQ(answers[9]["prefs"]["Earning"], 2147483600) << "nor is a hexadecimal one";
    EXPECT_EQ(answers[12]["prefs"]["Earning"], 2147483647) << "paid, and stopped at the top";
    EXPECT_EQ(answers[12]["prefs"]["FreeCash"], 0);
}

} // namespace
