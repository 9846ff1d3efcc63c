/*
 * Turns the program's arguments into a CommandLine, or into one message saying why they are
 * refused. A single table of options drives both the parser and the usage text: ParseCommandLine
 * finds the option, checks that enough values follow and hands them to its `apply`, which
 * validates and stores them, mostly through the Read helpers. An empty string from those helpers
 * means accepted. Options that exclude one another are compared after the loop, so the order in
 * which they were typed does not matter.
 */
#include "app/CommandLine.h"

#include "profile/ProfileKeys.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace app
{

namespace
{
// The largest screen the renderer is asked for (8K UHD); larger sizes take gigabytes of targets.
constexpr int kMaxWidth = 7680;
constexpr int kMaxHeight = 4320;
// Applies to both sides, as the lower bound of --size.
constexpr int kMinSide = 16;
// A headless run or a screenshot period longer than a day is a typing mistake, not a plan.
constexpr double kMaxRunSeconds = 24.0 * 3600.0;

// A plain decimal number (no sign prefix "+", no "inf" or "nan", nothing after it).
std::optional<double> ParseFinite(std::string_view text)
{
    double out = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars itself accepts "inf" and "nan", so the finite check is needed as well. The end
    // check refuses trailing text: "5s" stops at the "s". An exponent passes, so "1e3" is 1000.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

// A whole number from 0 up to the largest Int; a larger one makes from_chars report out of range
// and is refused, not wrapped.
template <typename Int>
std::optional<Int> ParseWhole(std::string_view text)
{
    Int out = 0;
    // from_chars would read "-1" into a signed Int, so the first character has to be a digit. This
    // also keeps empty text from reaching front().
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// Seconds in (min, max] (or [min, max] with `allowMin`), written into `out`.
std::string ReadSeconds(std::string_view option, const std::string& text, double min, double max,
                        bool allowMin, double& out)
{
    // `out` is written on success alone, so the caller's value survives a refusal. The upper bound
    // is inclusive in both modes; `allowMin` changes the lower one, which is how --seconds takes 0
    // and --frame-time does not.
    std::optional<double> seconds = ParseFinite(text);
    bool inRange = seconds && *seconds <= max && (allowMin ? *seconds >= min : *seconds > min);
    if (!inRange)
        return fmt::format("{} needs seconds {} {} up to {}, not '{}'", option, allowMin ? "from" : "above",
                           min, max, text);
    out = *seconds;
    return "";
}

std::string ReadSize(CommandLine& line, const std::string& text)
{
    size_t x = text.find('x');
    // Without an "x" both halves are refused here. Otherwise substr(0, npos) and substr(npos + 1),
    // which wraps to 0, would both give the whole text, and "800" would pass as 800x800.
    std::optional<int> w = x == std::string::npos ? std::nullopt : ParseWhole<int>(text.substr(0, x));
    // The height is everything after the first "x", so "1280x720x2" leaves "720x2", which
    // ParseWhole refuses.
    std::optional<int> h = x == std::string::npos ? std::nullopt : ParseWhole<int>(text.substr(x + 1));
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxWidth || *h > kMaxHeight)
        return fmt::format("--size needs WxH such as 1280x720, each side from {} up to {}x{}, not '{}'",
                           kMinSide, kMaxWidth, kMaxHeight, text);
    // Stored after both sides have passed, so a refused size changes neither.
    line.width = *w;
    line.height = *h;
    return "";
}

// The prefix match is case-sensitive; another spelling of the scheme falls through to the file
// branch, which refuses it for its "://".
bool IsAddress(std::string_view source)
{
    return source.starts_with("http://") || source.starts_with("https://");
}

// A file is taken relative to the working folder and must exist; an http(s) address is kept.
std::string ReadRemoteConfig(CommandLine& line, const std::string& text)
{
    if (IsAddress(text))
    {
        line.remoteConfig = text;
        return "";
    }
    // Any other scheme is refused here with a message about addresses, before it could be looked
    // up as a file name.
    if (text.empty() || text.find("://") != std::string::npos)
        return fmt::format("--remote-config needs a file or an http(s) address, not '{}'", text);
    std::error_code ec;
    // Made absolute now, so the stored path keeps its meaning if the working folder changes later.
    // The error_code overloads report a failure through `ec` instead of throwing.
    std::filesystem::path file = std::filesystem::absolute(text, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec))
        return fmt::format("--remote-config: there is no file '{}'", text);
    line.remoteConfig = file.string();
    return "";
}

// A settings file that exists and holds a JSON object; anything else would run on the defaults.
std::string ReadSettingsFile(const std::string& text, std::filesystem::path& out)
{
    std::error_code ec;
    if (text.empty() || !std::filesystem::is_regular_file(text, ec))
        return fmt::format("--settings: there is no file '{}'", text);
    std::ifstream in(text);
    // With exceptions off, broken JSON comes back as a discarded value. The document is parsed
    // just to check it; the path is what is kept.
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    // Valid JSON of another kind, such as an array or a number, is refused too.
    if (document.is_discarded() || !document.is_object())
        return fmt::format("--settings: '{}' is not a JSON object", text);
    out = text;
    return "";
}

// An output file whose folder exists.
std::string ReadOutputFile(std::string_view option, const std::string& text, std::filesystem::path& out)
{
    std::filesystem::path file = text;
    // A bare name such as "mix.wav" has no parent path, and an empty path is not a directory, so
    // "." stands for the working folder.
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    // A path ending in a slash has no file name and is refused even when the folder exists. The
    // file itself is not opened or created here.
    if (text.empty() || !file.has_filename() || !std::filesystem::is_directory(folder, ec))
        return fmt::format("{} needs a file in an existing folder, not '{}'", option, text);
    out = file;
    return "";
}

std::string ReadReplayFile(std::string_view option, const std::string& text, CommandLine& line)
{
    std::error_code ec;
    if (text.empty() || !std::filesystem::is_regular_file(text, ec))
        return fmt::format("{}: there is no file '{}'", option, text);
    // --replay and --verify-replay share this one field, so giving both, or either one twice, is
    // refused instead of the last one winning.
    if (!line.replayFile.empty()) return fmt::format("{}: one replay at a time", option);
    line.replayFile = text;
    return "";
}

// Checks just for an empty name; the folder need not exist yet.
std::string ReadFolder(std::string_view option, const std::string& text, std::filesystem::path& out)
{
    if (text.empty()) return fmt::format("{} needs a folder, not an empty name", option);
    out = text;
    return "";
}

// Builds an option without values, so the parser consumes nothing after it. The lambda copies the
// member pointer and outlives this call; `name` and `help` are views, so they need text that lives
// as long as the table, such as literals.
Option Flag(std::string_view name, std::string_view help, bool CommandLine::*field)
{
    return {name,
            {},
            help,
            [field](CommandLine& line, std::span<const std::string>)
            {
                line.*field = true;
                return std::string();
            }};
}

// The table's order is the order of the usage text. An `apply` may index as many values as its
// entry names, since the parser checks the count first; an entry that reads v[1] has to list two
// names.
std::vector<Option> BuildOptions()
{
    using Values = std::span<const std::string>;
    return {
        Flag("--headless", "no window and no sound device (offscreen rendering)", &CommandLine::headless),
        Flag("--automation", "read JSON commands on standard input (with --headless)",
             &CommandLine::automation),
        {"--settings",
         {"FILE"},
         "settings file replacing the default settings.json",
         [](CommandLine& line, Values v) { return ReadSettingsFile(v[0], line.settingsFile); }},
        {"--data-dir",
         {"DIR"},
         "persistent data folder (default $XDG_DATA_HOME/<package id>)",
         [](CommandLine& line, Values v) { return ReadFolder("--data-dir", v[0], line.dataDir); }},
        {"--seed",
         {"N"},
         "seed of every random stream (default 1)",
         [](CommandLine& line, Values v)
         {
             // The lambda has no declared return type, so both returns must be of one type:
             // std::string() is used where a plain "" would not compile.
             std::optional<uint64_t> seed = ParseWhole<uint64_t>(v[0]);
             if (!seed) return fmt::format("--seed needs a whole number from 0 to 2^64-1, not '{}'", v[0]);
             line.seed = *seed;
             return std::string();
         }},
        {"--traffic-seed",
         {"N"},
         "seed of the traffic's random stream (default: derived from --seed)",
         [](CommandLine& line, Values v)
         {
             // Stays absent when the option is not given, which differs from a given 0.
             std::optional<uint64_t> seed = ParseWhole<uint64_t>(v[0]);
             if (!seed)
                 return fmt::format("--traffic-seed needs a whole number from 0 to 2^64-1, not '{}'", v[0]);
             line.trafficSeed = *seed;
             return std::string();
         }},
        {"--size",
         {"WxH"},
         "screen size (default 1280x720)",
         [](CommandLine& line, Values v) { return ReadSize(line, v[0]); }},
        Flag("--fullscreen", "fullscreen window", &CommandLine::fullscreen),
        Flag("--clear-data", "clear the profile before the first scene, as a fresh install",
             &CommandLine::clearData),
        {"--frame-time",
         {"S"},
         "automation: real seconds per frame (default 1/60, at most 1)",
         [](CommandLine& line, Values v)
         {
             // Read as a double and narrowed once it is in range; on an error the default of 1/60
             // stays.
             double seconds = 0;
             std::string error = ReadSeconds("--frame-time", v[0], 0.0, 1.0, false, seconds);
             if (error.empty()) line.frameTime = static_cast<float>(seconds);
             return error;
         }},
        Flag("--accept-consent", "headless runs: accept the privacy panel when it shows",
             &CommandLine::acceptConsent),
        {"--seconds",
         {"S"},
         "headless run length without automation (default 10, at most a day)",
         [](CommandLine& line, Values v)
         {
             // Zero is allowed and asks for no frames at all. The value stays optional, so a run
             // can tell its own default from a given length.
             double seconds = 0;
             std::string error = ReadSeconds("--seconds", v[0], 0.0, kMaxRunSeconds, true, seconds);
             if (error.empty()) line.runSeconds = seconds;
             return error;
         }},
        {"--remote-config",
         {"SRC"},
         "remote configuration file or http(s) address",
         [](CommandLine& line, Values v) { return ReadRemoteConfig(line, v[0]); }},
        {"--platform",
         {"NAME"},
         "running platform: android (default), ios, editor (ads silent)",
         [](CommandLine& line, Values v)
         {
             // Matched exactly, in lower case.
             if (v[0] != "android" && v[0] != "ios" && v[0] != "editor")
                 return fmt::format("--platform needs android, ios or editor, not '{}'", v[0]);
             line.platform = v[0];
             return std::string();
         }},
        {"--scene",
         {"NAME"},
         "start in this scene instead of the first of the build",
         [](CommandLine& line, Values v)
         {
             // Whether the scene exists is checked in SetUpGame, once the build list is
             // registered.
             if (v[0].empty()) return std::string("--scene needs a scene name");
             line.startScene = v[0];
             return std::string();
         }},
        {"--record-audio",
         {"FILE"},
         "render the sound mix into a WAV file",
         [](CommandLine& line, Values v)
         { return ReadOutputFile("--record-audio", v[0], line.recordAudio); }},
        {"--screenshot-every",
         {"S", "DIR"},
         "save a PNG of the frame every S seconds into DIR",
         [](CommandLine& line, Values v)
         {
             double seconds = 0;
             std::string error =
                 ReadSeconds("--screenshot-every", v[0], 0.001, kMaxRunSeconds, true, seconds);
             // The folder is read after the seconds are accepted, so the first error is the one
             // reported. A positive period therefore implies a folder.
             if (error.empty()) error = ReadFolder("--screenshot-every", v[1], line.screenshotDir);
             if (error.empty()) line.screenshotEvery = static_cast<float>(seconds);
             return error;
         }},
        {"--replay",
         {"FILE"},
         "play a recorded level run (in the window, or headless)",
         [](CommandLine& line, Values v) { return ReadReplayFile("--replay", v[0], line); }},
        {"--verify-replay",
         {"FILE"},
         "play a recorded level run headless and check it bit for bit (exit 1 when it differs)",
         [](CommandLine& line, Values v)
         {
             // Set before the file is checked; a refusal drops the whole command line, so the
             // half-set state is not seen.
             line.verifyReplay = true;
             line.headless = true;
             return ReadReplayFile("--verify-replay", v[0], line);
         }},
        {"--level",
         {"N"},
         "start straight in level N (1..15)",
         [](CommandLine& line, Values v)
         {
             // ParseWhole refuses a sign, so "-1" fails there and 0 fails the range check.
             std::optional<int> level = ParseWhole<int>(v[0]);
             if (!level || *level < 1 || *level > game::kLevelCount)
                 return fmt::format("--level needs a level from 1 to {}, not '{}'", game::kLevelCount, v[0]);
             line.level = *level;
             return std::string();
         }},
        {"--bike",
         {"K"},
         "start straight in the level on bike K (garage order, from 0)",
         [](CommandLine& line, Values v)
         {
             // There is no upper bound here; PrepareDirectLaunch compares the number with the
             // garage.
             std::optional<int> bike = ParseWhole<int>(v[0]);
             if (!bike) return fmt::format("--bike needs a bike number from 0, not '{}'", v[0]);
             line.bike = *bike;
             return std::string();
         }},
        Flag("--autopilot", "the autopilot rides every level played", &CommandLine::autopilot),
        Flag("--benchmark", "the autopilot rides a fixed level; prints frame and physics figures",
             &CommandLine::benchmark),
        Flag("--help", "this text", &CommandLine::help),
    };
}

// Names are matched whole: "--size=800x600" is not found, because a value is a separate argument.
// The pointer stays valid, as it points into the static table that Options() keeps.
const Option* FindOption(std::string_view name)
{
    if (name == "-h") name = "--help";
    for (const Option& option : Options())
        if (option.name == name) return &option;
    return nullptr;
}
} // namespace

const std::vector<Option>& Options()
{
    // Built on the first call and unchanged afterwards.
    static const std::vector<Option> options = BuildOptions();
    return options;
}

std::string UsageText()
{
    std::string text = "usage: motorbike [options]\n";
    for (const Option& option : Options())
    {
        std::string synopsis(option.name);
        for (std::string_view value : option.valueNames)
            synopsis += fmt::format(" {}", value);
        // Pads the synopsis to 26 characters so the help texts line up. The longest,
        // "--screenshot-every S DIR", takes 24; one of 26 or more would run into its help text.
        text += fmt::format("  {:<26}{}\n", synopsis, option.help);
    }
    return text;
}

// `args` must not hold the program's name, since the first element is already read as an option.
// Apart from the replay options, a repeated option overwrites its earlier value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const Option* option = FindOption(args[i]);
        if (option == nullptr)
        {
            error = fmt::format("unknown option '{}'", args[i]);
            return std::nullopt;
        }
        size_t count = option->valueNames.size();
        // `i` is below the size, so the unsigned subtraction cannot wrap. What follows is taken as
        // a value whatever it looks like: "--size --headless" hands "--headless" to ReadSize,
        // which refuses it.
        if (args.size() - i - 1 < count)
        {
            error = fmt::format("{} needs {}", option->name, fmt::join(option->valueNames, " "));
            return std::nullopt;
        }
        error = option->apply(line, std::span<const std::string>(args).subspan(i + 1, count));
        if (!error.empty()) return std::nullopt;
        // Skips the values, and the loop's own step skips the option: for --size 1280x720
        // --headless, `i` goes from 0 to 1 and then to 2.
        i += count;
    }
    // `level` and `bike` are tested for presence, not for their value, so --bike 0 conflicts as
    // well.
    if (!line.replayFile.empty() &&
        (line.automation || line.autopilot || line.benchmark || line.level || line.bike))
    {
        error = "--replay and --verify-replay play a run by themselves: drop --automation, --autopilot, "
                "--benchmark, --level and --bike";
        return std::nullopt;
    }
    if ((line.level || line.bike) && !line.startScene.empty())
    {
        error = "--level and --bike start in the level: leave out --scene";
        return std::nullopt;
    }
    // A screenshot period of 0 means the option was not given, as accepted periods start at 0.001.
    if (line.benchmark && (line.automation || line.fullscreen || line.screenshotEvery > 0.0f))
    {
        error = "--benchmark runs its own loop off screen: leave out --automation, --fullscreen and "
                "--screenshot-every";
        return std::nullopt;
    }
    // Checked here because --headless may come after --automation.
    if (line.automation && !line.headless)
    {
        error = "--automation runs headless: add --headless";
        return std::nullopt;
    }
    return line;
}

} // namespace app
