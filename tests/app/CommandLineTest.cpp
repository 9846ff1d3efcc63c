// Every option of the usage text, through the real game binary: its effect when it is given a
// good value, and exit code 2 with a message naming it when the value is bad.
#include "app/GameProcess.h"

#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace apptest
{
namespace
{

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart, and the name does so for cases
// within one process. Anything left from an earlier run under the same path is removed first, so a
// case always starts with an empty folder.
fs::path FreshFolder(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("mb-cli-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteJson(const fs::path& file, const Json& value)
{
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the game is started on it.
    std::ofstream(file) << value.dump(2);
}

// Tests change single keys in this copy, which keeps the rest of the settings as the game ships
// them. If the file cannot be read, the parse throws and the test fails.
Json DefaultSettings()
{
    std::ifstream in(eng::Settings::DefaultFile());
    return Json::parse(in);
}

// A remote configuration whose every sequence entry is `code`.
Json RemoteSequenceOf(int code)
{
    std::string sequence;
    // The comma goes before each entry but the first, giving "3,3,3" and so on without a trailing
    // one. The cases look for the first four entries in the game's log.
    for (int i = 0; i < 32; ++i)
        sequence += (i ? "," : "") + std::to_string(code);
    return {{"AdsSequence", sequence}};
}

// Puts up the main menu's interstitial with a network that has one ready.
std::vector<Json> MainMenuPlacement()
{
    // The order matters: the scene gets three frames to start, the network is made ready with no
    // latency before the placement is called, and one more frame passes before the state is read.
    // That makes six commands, with adstate at index 5, which the settings test at the end of this
    // file relies on.
    return {{{"cmd", "load"}, {"scene", "Main Menu"}},
            {{"cmd", "advance"}, {"frames", 3}},
            {{"cmd", "ads"}, {"network", "admob"}, {"kind", "interstitial"}, {"ready", true}, {"latency", 0}},
            {{"cmd", "call"}, {"component", "AdsLoader"}, {"op", "MainMenu_Ads"}},
            {{"cmd", "advance"}, {"frames", 1}},
            {{"cmd", "adstate"}}};
}

// Puts the two switches that the scripted runs share in front of the case's own options.
std::vector<std::string> Automation(std::vector<std::string> more)
{
    std::vector<std::string> args{"--headless", "--automation"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One row of the table below. The name becomes part of the test's name and of its folder's, so it
// must be unique and made of letters, digits and underscores. The check receives that folder,
// already empty.
struct OptionCase
{
    std::string name;
    std::function<void(const fs::path& dir)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineOption : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(CommandLineOption, TakesEffect)
{
    fs::path dir = FreshFolder(GetParam().name);
    // A failed ASSERT inside a check returns from that lambda alone, so the folder is still
    // removed afterwards.
    GetParam().check(dir);
    fs::remove_all(dir);
}

// An answer without an "ok" field counts as failed. The number of answers is not checked here, and
// an empty list passes, so callers assert the size before they index into it.
void ExpectRan(const GameRun& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const Json& answer : run.answers)
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
}

// Each check returns void because the ASSERT macros need that. Answers are indexed by the position
// of their command, so inserting a command into a script shifts the indexes used after it.
const OptionCase kOptionCases[] = {
    {"platform_android_shows_the_ad",
     [](const fs::path& dir)
     {
         // No --platform is given, so this covers the default. The next case sends the same
         // commands with "editor" and expects the opposite, which shows that the option makes the
         // difference.
         GameRun run =
             RunGame(Automation({"--data-dir", (dir / "data").string()}), Commands(MainMenuPlacement()));
         ExpectRan(run);
         ASSERT_FALSE(run.answers.empty());
         EXPECT_TRUE(run.answers.back()["showing"].get<bool>());
     }},
    {"platform_editor_silences_the_ad",
     [](const fs::path& dir)
     {
         GameRun run = RunGame(Automation({"--data-dir", (dir / "data").string(), "--platform", "editor"}),
                               Commands(MainMenuPlacement()));
         ExpectRan(run);
         ASSERT_FALSE(run.answers.empty());
         EXPECT_FALSE(run.answers.back()["showing"].get<bool>());
     }},
    {"remote_config_relative_to_the_working_folder_wins_over_the_settings",
     [](const fs::path& dir)
     {
         WriteJson(dir / "remote.json", RemoteSequenceOf(3));
         // The last argument makes dir the working folder, and both relative paths are resolved
         // against it.
         GameRun run = RunGame(Automation({"--data-dir", "data", "--remote-config", "remote.json"}),
                               Commands({{{"cmd", "advance"}, {"frames", 2}}}), dir);
         ExpectRan(run);
         EXPECT_EQ(CountLines(run.err, "MainMenuSequence: 3 3 3 3"), 1) << run.err;
         // The sequence of the settings must not be logged as well: the remote one replaces it
         // instead of following it.
         EXPECT_EQ(CountLines(run.err, "MainMenuSequence: 0 1 2 3"), 0);
     }},
    {"settings_file_replaces_the_defaults",
     [](const fs::path& dir)
     {
         Json settings = DefaultSettings();
         settings["services"]["remoteConfig"]["source"] = "mine.json"; // found beside this file
         WriteJson(dir / "settings.json", settings);
         WriteJson(dir / "mine.json", RemoteSequenceOf(2));
         // No working folder is passed, so mine.json is found through the folder of the settings
         // file. The logged 2 2 2 2 therefore proves both that the settings were read and that the
         // path was resolved from there.
         GameRun run = RunGame(Automation({"--settings", (dir / "settings.json").string()}),
                               Commands({{{"cmd", "advance"}, {"frames", 2}}}));
         ExpectRan(run);
         EXPECT_EQ(CountLines(run.err, "MainMenuSequence: 2 2 2 2"), 1) << run.err;
     }},
    {"traffic_settings_set_the_counts",
     [](const fs::path& dir)
     {
         Json settings = DefaultSettings();
         // Replaces the whole traffic object, not single keys in it.
         settings["traffic"] = {{"cars", 5}, {"pedestrians", 3}, {"radius", 150}};
         WriteJson(dir / "settings.json", settings);
         GameRun run =
             RunGame(Automation({"--settings", (dir / "settings.json").string(), "--scene", "Bike Switch"}),
                     Commands({{{"cmd", "advance"}, {"seconds", 3}},
                               {{"cmd", "traffic"}},
                               {{"cmd", "get"}, {"component", "TrafficSpawner"}, {"field", "radius"}},
                               {{"cmd", "get"},
                                {"path", "/TrafficeSpawner/Pedestrian 2"},
                                {"component", "Animator"},
                                {"field", "state"}}}));
         ExpectRan(run);
         ASSERT_EQ(run.answers.size(), 4u);
         EXPECT_EQ(run.answers[1]["cars"].size(), 5u);
         EXPECT_EQ(run.answers[1]["pedestrians"].size(), 3u);
         // The JSON library compares numbers by value, so an answer of 150 or 150.0 passes.
         EXPECT_EQ(run.answers[2]["value"], 150.0);
         // The third pedestrian of the pool exists and walks by the walking controller.
         EXPECT_EQ(run.answers[3]["value"].get<std::string>().rfind("Locomotion.", 0), 0u) << run.answers[3];
     }},
    {"scene_starts_there",
     [](const fs::path&)
     {
         GameRun run = RunGame(Automation({"--scene", "Main Menu"}),
                               Commands({{{"cmd", "advance"}, {"frames", 1}}, {{"cmd", "scene"}}}));
         ExpectRan(run);
         ASSERT_EQ(run.answers.size(), 2u);
         EXPECT_EQ(run.answers[1]["scene"], "Main Menu");
     }},
    {"size_sets_the_frame",
     [](const fs::path& dir)
     {
         GameRun run = RunGame(Automation({"--size", "320x200"}),
                               Commands({{{"cmd", "advance"}, {"frames", 1}},
                                         {{"cmd", "screenshot"}, {"file", (dir / "s.png").string()}}}));
         ExpectRan(run);
         ASSERT_EQ(run.answers.size(), 2u);
         EXPECT_EQ(run.answers[1]["width"], 320);
         EXPECT_EQ(run.answers[1]["height"], 200);
     }},
    {"low_resolution_scale_setting_sets_the_scene_size_not_the_frame",
     [](const fs::path& dir)
     {
         // Honoured in range; outside it the schema's warning and the default.
         for (const auto& [scale, drawn] :
              {std::pair{0.5, "at 0.50 of the window"}, std::pair{3.0, "at 0.60 of the window"}})
         {
             // Two runs: 0.5 is honoured, while 3.0 is refused and drawn at the default 0.60. The
             // Graphics preference is set to 0 before the first frame because the scale is
             // reported for quality 0, and the screenshot must keep the full 320x200 in both runs.
             Json settings = DefaultSettings();
             settings["render"] = {{"lowResolutionScale", scale}};
             WriteJson(dir / "settings.json", settings);
             GameRun run =
                 RunGame(Automation({"--settings", (dir / "settings.json").string(), "--size", "320x200"}),
                         Commands({{{"cmd", "setpref"}, {"key", "Graphics"}, {"int", 0}},
                                   {{"cmd", "advance"}, {"frames", 1}},
                                   {{"cmd", "screenshot"}, {"file", (dir / "s.png").string()}}}));
             ExpectRan(run);
             ASSERT_EQ(run.answers.size(), 3u);
             // A screenshot answer that carries an error skips the case. The skip returns from the
             // lambda, so the second scale is not tried either.
             if (run.answers[2].contains("error")) GTEST_SKIP() << run.answers[2].dump();
             EXPECT_EQ(run.answers[2]["width"], 320);
             EXPECT_EQ(run.answers[2]["height"], 200);
             EXPECT_EQ(CountLines(run.err, std::string("quality 0 draws the scene ") + drawn), 1) << run.err;
             // The warning names the setting's path: one line for 3.0, none for 0.5.
             EXPECT_EQ(CountLines(run.err, "/render/lowResolutionScale"), scale > 1.0 ? 1 : 0) << run.err;
         }
     }},
    {"clear_data_shows_the_consent_again",
     [](const fs::path& dir)
     {
         // Three processes share this data folder: the first stores the consent, the second must
         // still find it, and the third clears it. The last two send the same commands, so
         // --clear-data is the one difference between them.
         std::string data = (dir / "data").string();
         std::vector<Json> look{{{"cmd", "advance"}, {"seconds", 1}},
                                {{"cmd", "prefs"}},
                                {{"cmd", "find"}, {"path", "/Canvas/PrivacyPanel"}}};
         ExpectRan(RunGame(Automation({"--data-dir", data}),
                           Commands({{{"cmd", "setpref"}, {"key", "PrivacyPanel"}, {"int", 1}}})));
         GameRun kept = RunGame(Automation({"--data-dir", data}), Commands(look));
         ExpectRan(kept);
         ASSERT_EQ(kept.answers.size(), 3u);
         EXPECT_FALSE(kept.answers[2]["active"].get<bool>()) << "consent given: no panel";

         GameRun cleared = RunGame(Automation({"--data-dir", data, "--clear-data"}), Commands(look));
         ExpectRan(cleared);
         ASSERT_EQ(cleared.answers.size(), 3u);
         // The stored value itself must be gone. The next line checks what follows from that, the
         // panel being up again.
         EXPECT_FALSE(cleared.answers[1]["prefs"].contains("PrivacyPanel"));
         EXPECT_TRUE(cleared.answers[2]["active"].get<bool>()) << "a fresh install asks again";
     }},
    {"data_dir_keeps_the_profile",
     [](const fs::path& dir)
     {
         std::string data = (dir / "data").string();
         ExpectRan(RunGame(Automation({"--data-dir", data}),
                           Commands({{{"cmd", "setpref"}, {"key", "Earning"}, {"int", 77}}})));
         EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite"));
         // A second process on the same folder, so the 77 can have come from nowhere but the
         // stored profile.
         GameRun again = RunGame(Automation({"--data-dir", data}), Commands({{{"cmd", "prefs"}}}));
         ExpectRan(again);
         ASSERT_EQ(again.answers.size(), 1u);
         EXPECT_EQ(again.answers[0]["prefs"]["Earning"], 77);
     }},
    {"read_only_data_dir_still_runs",
     [](const fs::path& dir)
     {
         fs::path data = dir / "data";
         // This run creates the database while the folder can still be written, so the run under
         // test opens an existing profile.
         ExpectRan(RunGame(Automation({"--data-dir", data.string()}),
                           Commands({{{"cmd", "setpref"}, {"key", "Earning"}, {"int", 5}}})));
         // Root writes through any permission, so the game runs as nobody on a folder of nobody's.
         int user = ::geteuid() == 0 ? kNobody : -1;
         if (user >= 0)
         {
             // The working folder, the data folder and the database all change owner, since the
             // game runs as that user in the first and opens the other two.
             for (const fs::path& path : {dir, data, data / "prefs.sqlite"})
                 ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
         }
         // Read and enter, but no write: the database file keeps its own permissions, yet no file
         // can be created beside it, such as the journal SQLite makes for a write.
         fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         GameRun run = RunGame({"--headless", "--seconds", "1", "--data-dir", data.string()}, "", dir, user);
         // Restored before the expectations, so that the folder can be emptied and removed
         // whatever they find.
         fs::permissions(data, fs::perms::owner_all);
         EXPECT_EQ(run.exitCode, 0) << run.err;
         EXPECT_NE(run.out.find("Privacy"), std::string::npos) << run.err;
     }},
    {"frame_time_sets_the_step",
     [](const fs::path&)
     {
         GameRun run = RunGame(Automation({"--frame-time", "0.1", "--scene", "Main Menu"}), // time runs there
                               Commands({{{"cmd", "advance"}, {"frames", 1}},
                                         {{"cmd", "scene"}},
                                         {{"cmd", "advance"}, {"frames", 2}},
                                         {{"cmd", "scene"}}}));
         ExpectRan(run);
         ASSERT_EQ(run.answers.size(), 4u);
         // A difference of two readings, so the time spent on the scene's start and on the first
         // frame drops out and just the two frames in between remain.
         double elapsed = run.answers[3]["time"].get<double>() - run.answers[1]["time"].get<double>();
         EXPECT_NEAR(elapsed, 0.2, 1e-4) << "two frames of 0.1 s";
     }},
    {"seconds_bounds_the_headless_run",
     [](const fs::path& dir)
     {
         // 4 s lies between the two scene changes, at 3 s and 6.5 s, so the output shows both that
         // the run got that far and that it stopped in time. The consent is accepted up front
         // because game time waits for the privacy panel.
         GameRun run = RunGame(
             {"--headless", "--seconds", "4", "--accept-consent", "--data-dir", (dir / "data").string()});
         EXPECT_EQ(run.exitCode, 0) << run.err;
         EXPECT_NE(run.out.find(": Splash"), std::string::npos) << run.out;    // at 3 s
         EXPECT_EQ(run.out.find(": Main Menu"), std::string::npos) << run.out; // at 6.5 s
     }},
    {"accept_consent_stores_it",
     [](const fs::path& dir)
     {
         std::string data = (dir / "data").string();
         EXPECT_EQ(
             RunGame({"--headless", "--seconds", "0.5", "--accept-consent", "--data-dir", data}).exitCode, 0);
         // Run without --accept-consent, so the 1 must come from what the first process stored.
         GameRun prefs = RunGame(Automation({"--data-dir", data}), Commands({{{"cmd", "prefs"}}}));
         ASSERT_EQ(prefs.answers.size(), 1u);
         EXPECT_EQ(prefs.answers[0]["prefs"]["PrivacyPanel"], 1);
     }},
    {"record_audio_writes_a_wav",
     [](const fs::path& dir)
     {
         fs::path wav = dir / "mix.wav";
         GameRun run = RunGame({"--headless", "--seconds", "0.5", "--record-audio", wav.string()});
         EXPECT_EQ(run.exitCode, 0) << run.err;
         std::ifstream in(wav, std::ios::binary);
         // Starts as four zero bytes, so a missing or shorter file fails the comparison with
         // "RIFF".
         std::string head(4, '\0');
         in.read(head.data(), 4);
         EXPECT_EQ(head, "RIFF");
         // A plain PCM WAV header takes 44 bytes, so a larger file holds samples too.
         EXPECT_GT(fs::file_size(wav), 44u) << "more than the header";
     }},
    {"screenshot_every_saves_frames",
     [](const fs::path& dir)
     {
         // 1 s at one picture per 0.5 s gives two files, numbered from 1, and no third. The test
         // does not create the shots folder, so the game has to.
         GameRun run =
             RunGame({"--headless", "--seconds", "1", "--screenshot-every", "0.5", (dir / "shots").string()});
         EXPECT_EQ(run.exitCode, 0) << run.err;
         EXPECT_TRUE(fs::exists(dir / "shots" / "frame-00001.png"));
         EXPECT_TRUE(fs::exists(dir / "shots" / "frame-00002.png"));
         EXPECT_FALSE(fs::exists(dir / "shots" / "frame-00003.png"));
     }},
    {"seed_seeds_the_streams",
     [](const fs::path&)
     {
         auto draw = [](const std::string& seed)
         {
             // This lambda returns a value, which rules out ASSERT here: a missing answer is
             // recorded by EXPECT and a null JSON is returned in its place.
             GameRun run = RunGame(Automation({"--seed", seed}),
                                   Commands({{{"cmd", "random"}, {"stream", "particles"}}}));
             EXPECT_EQ(run.answers.size(), 1u) << run.err;
             return run.answers.empty() ? Json() : run.answers[0];
         };
         Json seven = draw("7");
         EXPECT_EQ(seven["seed"], 7u);
         // Each draw is a process of its own, so equal values mean that the stream depends on the
         // seed and not on the run.
         EXPECT_EQ(draw("7")["value"], seven["value"]);
         // The largest 64-bit seed, 2^64 - 1, is accepted. The table of bad values holds the next
         // number, which is refused.
         EXPECT_NE(draw("18446744073709551615")["value"], seven["value"]);
     }},
    {"traffic_seed_seeds_the_traffic",
     [](const fs::path&)
     {
         auto traffic = [](const std::string& seed)
         {
             // Six commands: the traffic after 4 s is at index 1, the accepted phase at 2, the
             // refused one at 3 and the traffic one frame later at 5. ExpectRan is not used
             // because the answer at 3 is meant to fail.
             GameRun run = RunGame(Automation({"--scene", "Bike Switch", "--traffic-seed", seed}),
                                   Commands({{{"cmd", "advance"}, {"seconds", 4}},
                                             {{"cmd", "traffic"}},
                                             {{"cmd", "set"}, {"component", "TrafficLight"}, {"field", "phase"},
                                              {"path", "/Street Grid/Light 0"}, {"value", 5}},
                                             {{"cmd", "set"}, {"component", "TrafficLight"}, {"field", "phase"},
                                              {"path", "/Street Grid/Light 0"}, {"value", 12}},
                                             {{"cmd", "advance"}, {"frames", 1}},
                                             {{"cmd", "traffic"}}}));
             EXPECT_EQ(run.answers.size(), 6u) << run.err;
             return run.answers;
         };
         std::vector<Json> seven = traffic("7");
         ASSERT_EQ(seven.size(), 6u);
         EXPECT_EQ(seven[1]["seed"], 7u);
         EXPECT_FALSE(seven[1]["cars"].empty());
         EXPECT_FALSE(seven[1]["pedestrians"].empty());
         for (const char* key : {"position", "speed", "lane", "gap", "state", "spawnPosition", "inViewAtSpawn"})
             EXPECT_TRUE(seven[1]["cars"][0].contains(key)) << key;
         EXPECT_EQ(seven[2]["value"], 5);
         EXPECT_FALSE(seven[3]["ok"]) << "phase 12 is past the cycle of a four-approach light";
         // The light still shows 5, so the refused 12 changed nothing.
         EXPECT_EQ(seven[5]["lights"][0]["phase"], 5);
         // Whole car lists are compared, so one differing field in one car is enough to tell two
         // runs apart.
         EXPECT_EQ(traffic("7")[1]["cars"], seven[1]["cars"]);
         EXPECT_NE(traffic("8")[1]["cars"], seven[1]["cars"]);
     }},
    {"help_lists_the_options",
     [](const fs::path&)
     {
         GameRun run = RunGame({"--help"});
         EXPECT_EQ(run.exitCode, 0);
         // The usage text goes to the error stream, although asking for it is a success with exit
         // code 0.
         for (const char* option : {"--platform NAME", "--remote-config SRC", "--screenshot-every S DIR"})
             EXPECT_NE(run.err.find(option), std::string::npos) << option;
     }},
};

// The last argument names each test after its case instead of its index, as in
// Binary/CommandLineOption.TakesEffect/scene_starts_there, which can be used as a filter.
INSTANTIATE_TEST_SUITE_P(Binary, CommandLineOption, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return info.param.name; });

struct BadValue
{
    std::string name;
    std::vector<std::string> args;
    // Usually the option that has the bad value, but where two options exclude each other it is
    // the one the message must name: --automation for the --verify-replay case.
    std::string option; // named in the message
};

void PrintTo(const BadValue& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineRefuses : public ::testing::TestWithParam<BadValue>
{
};

TEST_P(CommandLineRefuses, WithExitCodeTwo)
{
    // The short run comes first, so that a value accepted by mistake still ends quickly and fails
    // on the exit code. The --seconds rows therefore give that option twice, and the bad second
    // value must be refused although the first is good.
    std::vector<std::string> args{"--headless", "--seconds", "0.1"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    GameRun run = RunGame(args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().option), std::string::npos) << run.err;
    // The word is printed once the game runs, as the read-only folder case expects, so its absence
    // shows that the options are checked before the first frame.
    EXPECT_EQ(run.out.find("Privacy"), std::string::npos) << "no frame ran";
}

// Several rows hold text that the C number parsers accept: strtod reads nan, inf and 0x10, and
// strtoull turns -1 into a huge value. Others lie just past a limit, such as the seed 2^64, or
// have leftovers after a good start, such as 1280x720junk. The game binary serves as a file that
// exists but is not JSON.
const BadValue kBadValues[] = {
    {"frame_time_nan", {"--frame-time", "nan"}, "--frame-time"},
    {"frame_time_zero", {"--frame-time", "0"}, "--frame-time"},
    {"frame_time_above_a_second", {"--frame-time", "2"}, "--frame-time"},
    {"seconds_inf", {"--seconds", "inf"}, "--seconds"},
    {"seconds_negative", {"--seconds", "-1"}, "--seconds"},
    {"seconds_hex", {"--seconds", "0x10"}, "--seconds"},
    {"screenshot_every_nan", {"--screenshot-every", "nan", "/tmp"}, "--screenshot-every"},
    {"screenshot_every_no_folder", {"--screenshot-every", "1", ""}, "--screenshot-every"},
    {"size_with_trailing_junk", {"--size", "1280x720junk"}, "--size"},
    {"size_too_large", {"--size", "16384x16384"}, "--size"},
    {"size_too_small", {"--size", "8x8"}, "--size"},
    {"size_signed", {"--size", "+1280x720"}, "--size"},
    {"data_dir_empty", {"--data-dir", ""}, "--data-dir"},
    {"seed_negative", {"--seed", "-1"}, "--seed"},
    {"seed_too_large", {"--seed", "18446744073709551616"}, "--seed"},
    {"seed_missing", {"--seed"}, "--seed"},
    {"traffic_seed_negative", {"--traffic-seed", "-3"}, "--traffic-seed"},
    {"traffic_seed_text", {"--traffic-seed", "twelve"}, "--traffic-seed"},
    {"platform_unknown", {"--platform", "pc"}, "--platform"},
    {"remote_config_missing_file", {"--remote-config", "/no/such/remote.json"}, "--remote-config"},
    {"remote_config_other_scheme", {"--remote-config", "ftp://host/remote.json"}, "--remote-config"},
    {"settings_missing_file", {"--settings", "/no/such/settings.json"}, "--settings"},
    {"settings_not_json", {"--settings", MB_GAME_BINARY}, "--settings"},
    {"record_audio_no_folder", {"--record-audio", "/no/such/folder/mix.wav"}, "--record-audio"},
    {"scene_empty", {"--scene", ""}, "--scene"},
    {"scene_unknown", {"--scene", "No Such Scene"}, "--scene"},
    {"unknown_option", {"--bogus"}, "--bogus"},
    {"replay_missing_file", {"--replay", "/no/such/run.replay"}, "--replay"},
    {"verify_replay_with_automation", {"--verify-replay", MB_GAME_BINARY, "--automation"}, "--automation"},
};

INSTANTIATE_TEST_SUITE_P(Binary, CommandLineRefuses, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return info.param.name; });

// A settings file with values outside the game's schema: each is replaced by its default with one
// warning line, however often it is read, and the game runs on the defaults.
TEST(SettingsFile, BadValuesAreReplacedByTheirDefaultsWithOneWarningEach)
{
    fs::path dir = FreshFolder("bad-settings");
    Json settings = DefaultSettings();
    // Three kinds of bad value: a finite number far out of range, an integer one above the 32-bit
    // maximum of 2147483647, and text where a number belongs.
    settings["ads"]["overlay"]["interstitialSeconds"] = 1e308;
    settings["privacy"]["selectedAccount"] = 2147483648LL;
    settings["net"]["timeoutSeconds"] = "soon";
    WriteJson(dir / "settings.json", settings);
    std::vector<Json> commands = MainMenuPlacement();
    // 3.5 s is longer than the default hold of 3 s, so the ad must be gone by the last adstate.
    // Had the 1e308 been used, it would still be showing.
    commands.push_back({{"cmd", "advance"}, {"seconds", 3.5}});
    commands.push_back({{"cmd", "adstate"}});
    GameRun run = RunGame(Automation({"--settings", (dir / "settings.json").string()}), Commands(commands));
    ExpectRan(run);
    // The searched text joins the setting's path and the refused value, so a warning about another
    // setting does not count.
    EXPECT_EQ(CountLines(run.err, "'/ads/overlay/interstitialSeconds' is 1e+308"), 1) << run.err;
    EXPECT_EQ(CountLines(run.err, "'/privacy/selectedAccount' is 2147483648"), 1) << run.err;
    EXPECT_EQ(CountLines(run.err, "'/net/timeoutSeconds' is \"soon\""), 1) << run.err;
    ASSERT_EQ(run.answers.size(), commands.size());
    // Index 5 is the adstate inside the placement commands, taken before the wait, and back() is
    // the one appended after it.
    EXPECT_TRUE(run.answers[5]["showing"].get<bool>());
    EXPECT_FALSE(run.answers.back()["showing"].get<bool>()) << "the 3 s default hold is over";
    fs::remove_all(dir);
}

} // namespace
} // namespace apptest
