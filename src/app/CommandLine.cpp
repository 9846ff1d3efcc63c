#include "app/CommandLine.h"

#include <charconv>
#include <fmt/format.h>

namespace app
{

namespace
{
bool ParseNumber(const std::string& text, double& out)
{
    try
    {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size();
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

std::string UsageText()
{
    return "usage: motorbike [options]\n"
           "  --headless              no window and no sound device (offscreen rendering)\n"
           "  --automation            read JSON commands on standard input (with --headless)\n"
           "  --settings FILE         settings file replacing config/settings.json\n"
           "  --data-dir DIR          persistent data folder (default $XDG_DATA_HOME/<package id>)\n"
           "  --seed N                seed of every random stream (default 1)\n"
           "  --size WxH              screen size (default 1280x720)\n"
           "  --fullscreen            fullscreen window\n"
           "  --clear-data            clear the profile at the splash, as a fresh install\n"
           "  --frame-time S          automation: real seconds per frame (default 1/60)\n"
           "  --accept-consent        headless runs: accept the privacy panel when it shows\n"
           "  --seconds S             headless run length without automation (default 10)\n"
           "  --remote-config SRC     remote configuration file or http(s) address\n"
           "  --platform NAME         running platform: android (default), ios, editor (ads silent)\n"
           "  --scene NAME            start in this scene instead of the first of the build\n"
           "  --record-audio FILE     render the sound mix into a WAV file\n"
           "  --screenshot-every S DIR  save a PNG of the frame every S seconds into DIR\n"
           "  --help                  this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> const std::string*
        {
            if (i + 1 >= args.size())
            {
                error = fmt::format("{} needs {}", arg, what);
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--headless")
            line.headless = true;
        else if (arg == "--automation")
            line.automation = true;
        else if (arg == "--clear-data")
            line.clearData = true;
        else if (arg == "--accept-consent")
            line.acceptConsent = true;
        else if (arg == "--frame-time")
        {
            const std::string* v = value("seconds per frame");
            double seconds = 0;
            if (v == nullptr) return std::nullopt;
            if (!ParseNumber(*v, seconds) || seconds <= 0 || seconds > 1)
            {
                error = fmt::format("--frame-time needs seconds per frame between 0 and 1, not '{}'", *v);
                return std::nullopt;
            }
            line.frameTime = static_cast<float>(seconds);
        }
        else if (arg == "--fullscreen")
            line.fullscreen = true;
        else if (arg == "--help" || arg == "-h")
            line.help = true;
        else if (arg == "--settings")
        {
            const std::string* v = value("a file");
            if (v == nullptr) return std::nullopt;
            line.settingsFile = *v;
        }
        else if (arg == "--data-dir")
        {
            const std::string* v = value("a folder");
            if (v == nullptr) return std::nullopt;
            line.dataDir = *v;
        }
        else if (arg == "--record-audio")
        {
            const std::string* v = value("a WAV file");
            if (v == nullptr) return std::nullopt;
            line.recordAudio = *v;
        }
        else if (arg == "--remote-config")
        {
            const std::string* v = value("a file or an http(s) address");
            if (v == nullptr) return std::nullopt;
            line.remoteConfig = *v;
        }
        else if (arg == "--platform")
        {
            const std::string* v = value("android, ios or editor");
            if (v == nullptr) return std::nullopt;
            line.platform = *v;
        }
        else if (arg == "--scene")
        {
            const std::string* v = value("a scene name");
            if (v == nullptr) return std::nullopt;
            line.startScene = *v;
        }
        else if (arg == "--seed")
        {
            const std::string* v = value("a number");
            if (v == nullptr) return std::nullopt;
            auto result = std::from_chars(v->data(), v->data() + v->size(), line.seed);
            if (result.ec != std::errc() || result.ptr != v->data() + v->size())
            {
                error = fmt::format("--seed needs a whole number, not '{}'", *v);
                return std::nullopt;
            }
        }
        else if (arg == "--size")
        {
            const std::string* v = value("WxH");
            if (v == nullptr) return std::nullopt;
            int w = 0;
            int h = 0;
            if (std::sscanf(v->c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384)
            {
                error = fmt::format("--size needs WxH such as 1280x720, not '{}'", *v);
                return std::nullopt;
            }
            line.width = w;
            line.height = h;
        }
        else if (arg == "--seconds")
        {
            const std::string* v = value("a number of seconds");
            double seconds = 0;
            if (v == nullptr) return std::nullopt;
            if (!ParseNumber(*v, seconds) || seconds < 0)
            {
                error = fmt::format("--seconds needs a non-negative number, not '{}'", *v);
                return std::nullopt;
            }
            line.runSeconds = seconds;
        }
        else if (arg == "--screenshot-every")
        {
            const std::string* seconds = value("seconds and a folder");
            if (seconds == nullptr) return std::nullopt;
            const std::string* dir = value("a folder");
            if (dir == nullptr) return std::nullopt;
            double s = 0;
            if (!ParseNumber(*seconds, s) || s <= 0)
            {
                error =
                    fmt::format("--screenshot-every needs a positive number of seconds, not '{}'", *seconds);
                return std::nullopt;
            }
            line.screenshotEvery = static_cast<float>(s);
            line.screenshotDir = *dir;
        }
        else
        {
            error = fmt::format("unknown option '{}'", arg);
            return std::nullopt;
        }
    }
    if (line.automation && !line.headless)
    {
        error = "--automation runs headless: add --headless";
        return std::nullopt;
    }
    return line;
}

} // namespace app
