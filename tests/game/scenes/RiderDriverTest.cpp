// The rider's animator and ragdoll through the real binary's driver, with the rider script off:
// parameters set and read by name, the state they lead to, the IK goals, a wrong value refused,
// and the ragdoll switched on.

#include "app/GameProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

TEST(RiderByBinary, AnimatorParametersStateAndGoalsThroughTheDriver)
{
    const auto dir = std::filesystem::temp_directory_path() / ("mb-rider-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const Json animator = {{"cmd", "get"}, {"component", "Animator"}};
    auto get = [&](const char* field)
    {
        Json c = animator;
        c["field"] = field;
        return c;
    };
    auto set = [&](const char* field, Json value)
    {
        Json c = animator;
        c["cmd"] = "set";
        c["field"] = field;
        c["value"] = std::move(value);
        return c;
    };
    const std::vector<Json> commands = {
        {{"cmd", "load"}, {"scene", "Game Play"}},
        {{"cmd", "advance"}, {"seconds", 1}},
        // The rig alone: the rider script, which writes these every frame, is switched off.
        {{"cmd", "set"}, {"component", "BikeAnimation"}, {"field", "enabled"}, {"value", false}},
        get("state"),                 // 3: at rest the left foot is down
        set("param.speed", 60),       // 4
        set("param.grounded", false), // 5
        {{"cmd", "advance"}, {"frames", 1}},
        get("state"),                // 7
        get("inTransition"),         // 8
        set("param.grounded", true), // 9
        {{"cmd", "advance"}, {"seconds", 1}},
        get("state"),               // 11
        get("param"),               // 12
        get("ik.rightHand.weight"), // 13
        set("param.speed", "fast"), // 14: refused
        set("param.nothing", 1),    // 15: refused
        get("param.speed"),         // 16
        set("enabled", false),      // 17: thrown: the animator stops
        {{"cmd", "set"}, {"component", "Ragdoll"}, {"field", "active"}, {"value", true}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "get"},
         {"component", "Rigidbody"},
         {"path", "/Vehicles/Street 125/MainBody/Rider/Hips"},
         {"field", "isKinematic"}}, // 20
    };
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.answers.size(), commands.size()) << run.out;
    for (size_t i = 0; i < commands.size(); ++i)
    {
        if (i == 14 || i == 15) continue;
        EXPECT_EQ(run.answers[i].value("ok", false), true)
            << commands[i].dump() << " -> " << run.answers[i].dump();
    }
    EXPECT_EQ(run.answers[3]["value"], "Rider.Stopped");
    EXPECT_EQ(run.answers[7]["value"], "Rider.Stopped") << "the brace fades in from the state being left";
    EXPECT_EQ(run.answers[8]["value"], true);
    EXPECT_EQ(run.answers[11]["value"], "Rider.Riding");
    EXPECT_EQ(run.answers[12]["value"], (Json{{"grounded", true}, {"right", 0.0}, {"speed", 60.0}}));
    EXPECT_EQ(run.answers[13]["value"], 0.0) << "with the rider script off nothing pins a limb";
    EXPECT_EQ(run.answers[14]["ok"], false);
    EXPECT_EQ(run.answers[15]["ok"], false);
    EXPECT_EQ(run.answers[16]["value"], 60.0);
    EXPECT_EQ(run.answers[20]["value"], false) << "the ragdoll switch made the pelvis dynamic";
}
