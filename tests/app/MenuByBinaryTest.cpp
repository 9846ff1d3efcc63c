// The main menu's links and the stored settings through the real binary: the store, developer
// and policy addresses come from the settings file and open through the device's service, and
// a saved "Medium" and a stored language hold from the first frame of the next launch.

#include "app/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using Json = nlohmann::json;

// Each address is followed from the settings file to the device's list of opened links. Answers
// match commands by position, so answer 6 is "opened" and answer 7 is "prefs"; a command added
// before them shifts both indexes.
TEST(MenuByBinary, StoreDeveloperAndPolicyAddressesComeFromTheSettings)
{
    const auto dir = apptest::FreshFolder("mb-menu-links-");
    Json settings = {{"packageId", "com.test.bikes"},
                     {"store", {{"appAddress", "https://store.test/app?id="}}},
                     {"menu",
                      {{"developerAddress", "https://store.test/dev?id=Studio"},
                       {"policyAddress", "https://policy.test/menu"}}}};
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game process reads it.
    std::ofstream(dir / "settings.json") << settings.dump();
    const std::vector<Json> commands = {
        {{"cmd", "setpref"}, {"key", "PrivacyPanel"}, {"int", 1}},
        {{"cmd", "load"}, {"scene", "Main Menu"}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "call"}, {"component", "MainMenu"}, {"op", "RateUs"}},
        {{"cmd", "call"}, {"component", "MainMenu"}, {"op", "MoreApp"}},
        {{"cmd", "call"}, {"component", "MainMenu"}, {"op", "VisitWeb"}},
        {{"cmd", "opened"}},
        {{"cmd", "prefs"}},
    };
    apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string(), "--settings",
                          (dir / "settings.json").string()},
                         apptest::Commands(commands));
    // The folder goes before the first ASSERT because a failed ASSERT leaves the test at once; the
    // answers are already in memory.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.answers.size(), commands.size()) << run.err;
    std::vector<std::string> opened;
    for (const Json& attempt : run.answers[6]["opened"])
        opened.push_back(attempt["address"]);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://store.test/app?id=com.test.bikes",
                                        "https://store.test/dev?id=Studio", "https://policy.test/menu"}));
    // The commands set PrivacyPanel but not Privacy, so this 1 comes from the game's side.
    EXPECT_EQ(run.answers[7]["prefs"]["Privacy"], 1);
}

TEST(MenuByBinary, ASavedQualityHoldsAtTheNextLaunchAndTheDeviceCommandAnswersIt)
{
    const auto dir = apptest::FreshFolder("mb-menu-quality-");
    // Both launches get this folder, and it is what carries the quality and the language from the
    // first process to the second.
    const std::string data = (dir / "data").string();
    const std::vector<Json> first = {
        {{"cmd", "setpref"}, {"key", "isLanguageSelected"}, {"int", 1}},
        {{"cmd", "setpref"}, {"key", "SelectedLanguage"}, {"int", 1}},
        {{"cmd", "load"}, {"scene", "Vehicle Selection"}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "call"}, {"component", "CashText"}, {"op", "SettingFunc"}},
        {{"cmd", "advance"}, {"frames", 2}},
        {{"cmd", "call"}, {"component", "GameSettingsManager"}, {"op", "SetGfxRight"}},
        {{"cmd", "call"}, {"component", "GameSettingsManager"}, {"op", "SaveSettings"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "device"}},
    };
    apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--data-dir", data}, apptest::Commands(first));
    ASSERT_EQ(run.answers.size(), first.size()) << run.err;
    // Answer 9 is the "device" command, sent after SaveSettings and one more frame.
    EXPECT_EQ(run.answers[9]["quality"], 1);
    EXPECT_EQ(run.answers[9]["keepAwake"], true) << "the garage keeps the screen awake";

    // The next launch starts in the garage, which has no language chooser of its own.
    apptest::GameRun next =
        apptest::RunGame({"--headless", "--automation", "--data-dir", data, "--scene", "Vehicle Selection"},
                         apptest::Commands({{{"cmd", "screenshot"}, {"file", (dir / "first.png").string()}},
                                            {{"cmd", "device"}},
                                            {{"cmd", "advance"}, {"frames", 2}},
                                            {{"cmd", "find"}, {"path", "Canvas/Title"}}}));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(next.answers.size(), 4u) << next.err;
    // A headless run makes its GL context for the first screenshot, and a software renderer would
    // pick its own level then. The device command follows with no frame advanced between, so this
    // is the quality of the first frame.
    EXPECT_EQ(next.answers[1]["quality"], 1) << "the stored Medium, neither the start's 2 nor the software 0";
    EXPECT_EQ(next.answers[1]["language"], "Spanish");
    // The title is read after two frames; its Spanish text shows that the stored SelectedLanguage
    // of 1 reached the scene's own labels.
    EXPECT_EQ(next.answers[3]["text"], "Garaje");
}
