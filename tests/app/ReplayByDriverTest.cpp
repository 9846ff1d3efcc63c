// The replay command through the real binary: a run recorded in one process is verified and
// played in another; a tampered file is refused with its line, a bad action named.

#include "app/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{

// One ride is recorded, then checked through the driver in a second process and through the
// command line in four more. Two altered copies separate the kinds of failure: one breaks the
// file's form, the other keeps the form but holds a wrong value.
TEST(ReplayByDriver, RecordedInOneProcessVerifiedAndPlayedInAnother)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("mb-replay-driver-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "ride.replay").string();
    const std::vector<std::string> args = {"--headless", "--automation", "--data-dir",
                                           (dir / "data").string()};

    apptest::GameRun recorded = apptest::RunGame(
        args,
        apptest::Commands({
            {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
            {{"cmd", "setpref"}, {"key", "Level"}, {"int", 2}},
            {{"cmd", "load"}, {"scene", "Level Selection"}},
            {{"cmd", "advance"}, {"frames", 2}},
            {{"cmd", "replay"}, {"action", "record"}, {"file", file}},
            {{"cmd", "pointer"}, {"path", "Canvas/HUD/Controls/Throttle"}, {"state", "down"}, {"id", 2}},
            {{"cmd", "advance"}, {"seconds", 2.5}},
            {{"cmd", "load"}, {"scene", "Main Menu"}},
            {{"cmd", "advance"}, {"frames", 1}},
        }));
    ASSERT_EQ(recorded.answers.size(), 9u) << recorded.err;
    // Answer 4 is that of the record command. The last scene loaded was Level Selection, so
    // recording itself started the ride.
    EXPECT_EQ(recorded.answers[4]["scene"], "Game Play") << recorded.answers[4].dump();
    ASSERT_TRUE(std::filesystem::exists(file)) << recorded.err;

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string tampered = text.str();
    tampered.insert(tampered.find('\n', tampered.find('\n') + 1), "x"); // the first frame line
    const std::string tamperedFile = (dir / "tampered.replay").string();
    std::ofstream(tamperedFile) << tampered;

    // This profile lacks the Level and IsTutorial values set for the recording, so a matching run
    // cannot owe them to the player's stored data.
    const std::vector<std::string> fresh = {"--headless", "--automation", "--data-dir",
                                            (dir / "fresh").string()};
    apptest::GameRun checked =
        apptest::RunGame(fresh, apptest::Commands({
                                    {{"cmd", "replay"}, {"action", "verify"}, {"file", file}},
                                    {{"cmd", "load"}, {"scene", "Main Menu"}},
                                    {{"cmd", "advance"}, {"frames", 2}},
                                    {{"cmd", "replay"}, {"action", "verify"}, {"file", file}},
                                    {{"cmd", "replay"}, {"action", "play"}, {"file", file}},
                                    {{"cmd", "replay"}, {"action", "verify"}, {"file", tamperedFile}},
                                    {{"cmd", "replay"}, {"action", "rewind"}, {"file", file}},
                                    {{"cmd", "prefs"}},
                                }));
    ASSERT_EQ(checked.answers.size(), 8u) << checked.err;
    const auto& a = checked.answers;
    // Straight from start-up (the privacy scene, game time stopped, no ads object) and again after
    // the main menu: the same run both times.
    EXPECT_EQ(a[0]["ok"], true) << a[0].dump();
    EXPECT_EQ(a[0]["frames"], a[3]["frames"]);
    EXPECT_EQ(a[3]["ok"], true) << a[3].dump();
    // Asks for at least two compared checks, so an "ok" cannot come from a recording that holds
    // none.
    EXPECT_GE(a[3]["checks"].get<int>(), 2) << a[3].dump();
    EXPECT_EQ(a[4]["ok"], true) << a[4].dump();
    EXPECT_EQ(a[4]["frames"], a[3]["frames"]);
    EXPECT_EQ(a[5]["ok"], false);
    EXPECT_NE(a[5]["error"].get<std::string>().find("line 2"), std::string::npos) << a[5].dump();
    EXPECT_NE(a[6]["error"].get<std::string>().find("rewind"), std::string::npos) << a[6].dump();
    // Level was set in the recording's profile alone; finding it here would mean that a playback
    // had written to this one.
    EXPECT_FALSE(a[7]["prefs"].contains("Level"))
        << "a playback leaves the player's profile alone: " << a[7].dump();

    // The command-line rows: verified and played headless; a wrong check exits 1 naming its step,
    // a damaged file exits 2.
    std::string wrongCheck = text.str();
    // Finds the first check list and steps back from its closing "]}" to the last character
    // inside. In {"c":[12,34]} the bracket is at 11, so this is 10, the digit 4.
    const size_t check = wrongCheck.find("]}", wrongCheck.find("{\"c\":[")) - 1;
    // A 1 becomes 2 and anything else becomes 1, so the character is sure to change while the
    // length stays. The file can still be read, and the run fails on the comparison with exit code
    // 1, not on the form with 2.
    wrongCheck[check] = wrongCheck[check] == '1' ? '2' : '1';
    const std::string wrongCheckFile = (dir / "wrong-check.replay").string();
    std::ofstream(wrongCheckFile) << wrongCheck;
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        // Looked for in both output streams joined, so a row need not say which one carries the
        // message.
        const char* says;
    };
    const std::string data = (dir / "cli").string();
    const Case cases[] = {
        {{"--verify-replay", file, "--data-dir", data}, 0, "\"ok\":true"},
        {{"--headless", "--replay", file, "--data-dir", data}, 0, "\"ok\":true"},
        {{"--verify-replay", wrongCheckFile, "--data-dir", data}, 1, "diverged at physics step 50"},
        {{"--verify-replay", tamperedFile, "--data-dir", data}, 2, "line 2"},
    };
    for (const Case& c : cases)
    {
        apptest::GameRun run = apptest::RunGame(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << ": " << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos)
            << c.args[1] << ": " << run.out << run.err;
    }
    // Removed last, since the command-line runs still read the recording and its altered copies.
    std::filesystem::remove_all(dir);
}

} // namespace
