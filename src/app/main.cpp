/*
 * Turns the command line into runtime options, builds the runtime and hands it to the one mode
 * that was asked for. The data folder must be known before the runtime exists, so the package id
 * is read straight from the settings file beforehand. Set-up then goes in a fixed order: services,
 * command-line overrides, first scene, mode, shutdown. A bad command line or a refused set-up
 * exits with 2; otherwise the mode decides the status.
 */
#include "app/Benchmark.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/ReplayRun.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

// An XDG_DATA_HOME that is unset or empty falls back to .local/share under HOME, or under the
// working directory when HOME is unset too.
std::filesystem::path DefaultDataDir(const std::string& packageId)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0') return std::filesystem::path(xdg) / packageId;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / packageId;
}

// The package id names the default data folder. Read quietly: the runtime loads the same file
// and reports what is wrong with it, once.
std::string PackageIdOf(const std::filesystem::path& settingsFile)
{
    // With exceptions off, a missing or malformed file parses to a discarded value, which is not
    // an object, so the fallback id below is returned.
    std::ifstream in(settingsFile.empty() ? eng::Settings::DefaultFile() : settingsFile);
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_object() && document.contains("packageId") && document["packageId"].is_string() &&
        !document["packageId"].get<std::string>().empty())
        return document["packageId"].get<std::string>();
    return "com.studio.motorbike";
}

// Reads commands until end of input (which quits) or until the game quits by itself.
int RunAutomation(eng::Runtime& runtime, float frameTime)
{
    eng::AutomationDriver driver(runtime, frameTime);
    app::InstallAutomationCommands(driver);
    std::string line;
    while (std::getline(std::cin, line))
    {
        // Blank lines, including the lone carriage return of a CRLF file, get no answer.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // endl flushes, so a program driving this through a pipe gets each answer before it sends
        // the next command. The command that quits is answered too.
        std::cout << driver.HandleLine(line) << std::endl;
        if (driver.quitRequested()) break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<app::CommandLine> line = app::ParseCommandLine(args, error);
    if (!line)
    {
        std::fprintf(stderr, "motorbike: %s\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (line->help)
    {
        std::fprintf(stderr, "%s", app::UsageText().c_str());
        return 0;
    }
    app::ChooseBenchmarkRide(*line);

    eng::RuntimeOptions options;
    options.settingsFile = line->settingsFile;
    options.dataDir = line->dataDir.empty() ? DefaultDataDir(PackageIdOf(line->settingsFile)) : line->dataDir;
    options.seed = line->seed;
    options.headless = line->headless || line->benchmark; // the benchmark draws off screen
    options.automation = line->automation;
    options.width = line->width;
    options.height = line->height;

    // Kept outside the block so that the runtime is destroyed before main returns the status.
    int status = 0;
    {
        eng::Runtime runtime(options);
        app::InstallServices(runtime);
        app::ApplyCommandLine(runtime, *line);
        std::string refused = app::SetUpGame(runtime, *line);
        // The first match wins: replay, benchmark, automation, headless, window. With a replay
        // file, --headless therefore only decides whether RunReplay opens a window.
        if (!refused.empty())
        {
            std::fprintf(stderr, "motorbike: %s\n", refused.c_str());
            status = 2;
        }
        else if (!line->replayFile.empty())
            status = app::RunReplay(runtime, *line);
        else if (line->benchmark)
            status = app::RunBenchmark(runtime, *line);
        else if (line->automation)
            status = RunAutomation(runtime, line->frameTime);
        else if (line->headless)
            status = app::RunHeadless(runtime, *line);
        else
            status = app::RunDesktop(runtime, *line);
        runtime.Shutdown();
    }
    return status;
}
