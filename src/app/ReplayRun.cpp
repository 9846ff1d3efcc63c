/*
 * Plays a recorded run through the runtime's replay service and prints the result as JSON on
 * stdout, while messages about a refused file or a window that failed go to stderr. The recording
 * is loaded first, so a bad file is turned down before a window opens.
 */
#include "app/ReplayRun.h"

#include "app/CommandLine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/replay/ReplaySystem.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace app
{

namespace
{

std::unique_ptr<eng::Window> OpenWindow(eng::Runtime& runtime, const CommandLine& line)
{
    eng::WindowOptions options;
    options.title = runtime.settings().GetString("/productName", "Motorbike Missions") + " (replay)";
    options.width = line.width;
    options.height = line.height;
    options.fullscreen = line.fullscreen;
    std::string error;
    std::unique_ptr<eng::Window> window = eng::Window::Create(options, &error);
    if (!window)
        std::fprintf(stderr, "motorbike: %s\nPlay it headless instead: add --headless\n", error.c_str());
    else
        runtime.Service<eng::RenderSystem>().AttachWindow(*window);
    return window;
}

} // namespace

int RunReplay(eng::Runtime& runtime, const CommandLine& line)
{
    std::string error;
    std::optional<eng::Replay> replay = eng::ReplaySystem::Load(line.replayFile, error);
    if (!replay)
    {
        std::fprintf(stderr, "motorbike: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<eng::Window> window;
    // A headless run skips OpenWindow by short circuit and leaves the pointer null. A window that
    // fails to open returns 1 without the JSON line.
    if (!line.headless && !(window = OpenWindow(runtime, line))) return 1;
    eng::ReplaySystem::PlayResult result =
        runtime.Service<eng::ReplaySystem>().Play(*replay, line.verifyReplay);
    // OpenWindow attached this window to the renderer, so it is detached before the pointer
    // destroys it on return.
    if (window) runtime.Service<eng::RenderSystem>().DetachWindow();
    nlohmann::json answer = {{"frames", result.frames},
                             {"steps", result.steps},
                             {"checks", result.checks},
                             {"ok", result.error.empty()}};
    // This key and the error key appear only when set, so whoever parses the line must treat both
    // as optional.
    if (result.mismatchStep) answer["mismatchStep"] = *result.mismatchStep;
    if (!result.error.empty()) answer["error"] = result.error;
    std::printf("%s\n", answer.dump().c_str());
    return result.error.empty() ? 0 : 1;
}

} // namespace app
