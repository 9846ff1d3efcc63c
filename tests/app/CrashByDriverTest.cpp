// A bike ridden into the proving ground's wall at speed through the real binary: the rider is
// thrown as a ragdoll, the riding controls go, and the level ends "Crash" three seconds later.

#include "app/GameProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

TEST(CrashByDriver, RiddenIntoAWallTheLevelEndsCrashThreeSecondsLater)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mb-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const char* bike = "/Vehicles/Street 125";
    const std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "IsTutorial"}, {"int", 1}},
        {{"cmd", "setpref"}, {"key", "Level"}, {"int", 1}},
        {{"cmd", "load"}, {"scene", "Proving Ground"}},
        {{"cmd", "advance"}, {"seconds", 0.2}},
        {{"cmd", "get"},
         {"component", "Animator"},
         {"field", "ik.rightHand.weight"},
         {"path", "/Vehicles/Street 125/MainBody/Rider"}},
        // 7.5 m before the test track's wall at 25 m/s (67.5 speed units), throttle held.
        {{"cmd", "place"},
         {"path", bike},
         {"position", {40.0, 0.55, -560.0}},
         {"rotation", {0.0, 0.0, 0.0, 1.0}},
         {"velocity", {0.0, 0.0, 25.0}}},
        {{"cmd", "pointer"}, {"path", "Canvas/HUD/Controls/Throttle"}, {"state", "down"}, {"id", 2}},
        {{"cmd", "advance"}, {"seconds", 0.5}},
        {{"cmd", "get"}, {"component", "BikeControl"}, {"field", "crash"}, {"path", bike}},
        {{"cmd", "get"}, {"component", "BikeAnimation"}, {"field", "timer"}, {"path", bike}},
        {{"cmd", "get"}, {"component", "Ragdoll"}, {"field", "active"}, {"path", "/Rider"}},
        {{"cmd", "find"}, {"path", "Canvas/HUD/Controls"}},
        {{"cmd", "advance"}, {"seconds", 2.4}},
        {{"cmd", "scene"}},
        {{"cmd", "advance"}, {"seconds", 1.0}},
        {{"cmd", "scene"}},
        {{"cmd", "prefs"}},
    };
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.answers.size(), commands.size()) << run.out;
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_TRUE(run.answers[i].value("ok", false))
            << commands[i].dump() << " -> " << run.answers[i].dump();
    const auto& a = run.answers;
    EXPECT_EQ(a[4]["value"], 1.0) << "the rider script pins the hands while riding";
    EXPECT_EQ(a[8]["value"], true) << "the probe met the wall";
    // The crash came between 0.1 and 0.45 s after the placement (the rest timer counts from it),
    // so the two scene checks fall 2.45..2.8 s and 3.45..3.8 s after it.
    const double sinceCrash = 50.0 - a[9]["value"].get<double>();
    EXPECT_GT(sinceCrash, 0.05);
    EXPECT_LT(sinceCrash, 0.4);
    EXPECT_EQ(a[10]["value"], true) << "the thrown rider is a ragdoll, at the scene's root";
    EXPECT_EQ(a[11]["activeInHierarchy"], false) << "the riding controls are hidden";
    EXPECT_EQ(a[13]["scene"], "Proving Ground");
    EXPECT_EQ(a[15]["scene"], "Game Over");
    EXPECT_EQ(a[16]["prefs"]["GameOver"], "Crash");
}
