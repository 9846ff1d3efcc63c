#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app
{

// What the game was asked to do on its command line.
struct CommandLine
{
    bool headless = false;
    bool automation = false;
    bool clearData = false;
    bool fullscreen = false;
    std::filesystem::path settingsFile;
    std::filesystem::path dataDir;
    std::filesystem::path recordAudio;
    std::filesystem::path screenshotDir;
    float screenshotEvery = 0.0f;
    uint64_t seed = 1;
    std::optional<uint64_t> trafficSeed; // the traffic's own stream; derived from `seed` when absent
    int width = 1280;
    int height = 720;
    std::optional<double> runSeconds; // headless without automation: how long to run
    std::string startScene;
    std::string remoteConfig; // replaces the settings' remote configuration source
    std::string platform;     // replaces the settings' running platform: android, ios or editor
    bool help = false;
    bool acceptConsent = false;     // headless runs: accept the privacy panel when it shows
    float frameTime = 1.0f / 60.0f; // automation: real seconds per frame
    std::filesystem::path replayFile; // a recorded level run to play instead of the game
    bool verifyReplay = false;        // play it headless and check it bit for bit
    std::optional<int> level;       // direct launch: the level played (1..15)
    std::optional<int> bike;        // direct launch: the bike ridden (garage index, checked at set-up)
    bool autopilot = false;         // the autopilot rides every level played
    bool benchmark = false;         // the autopilot rides the benchmark level and the figures are printed
};

// One option of the table the parser and the usage text both read. `apply` reads the option's
// `values` (as many as `valueNames` lists) into the command line and returns why they are
// refused, or "" when they are taken.
struct Option
{
    std::string_view name;
    std::vector<std::string_view> valueNames;
    std::string_view help;
    std::function<std::string(CommandLine&, std::span<const std::string> values)> apply;
};

const std::vector<Option>& Options();

// Parses argv; on a bad argument returns nullopt and sets `error`, which names the option.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

} // namespace app
