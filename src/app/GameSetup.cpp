#include "app/GameSetup.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "scenes/BuildList.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace app
{

void SetUpGame(eng::Runtime& runtime, const CommandLine& line)
{
    eng::SceneManager& scenes = runtime.scenes();
    game::RegisterBuildList(scenes);
    if (scenes.sceneCountInBuildSettings() == 0)
    {
        eng::Log::Info("motorbike: the build list is empty");
        return;
    }
    if (!line.startScene.empty() && scenes.BuildIndexOf(line.startScene) < 0)
        eng::Log::Error(
            fmt::format("motorbike: there is no scene '{}'; starting at the first scene", line.startScene));
    if (!line.startScene.empty() && scenes.BuildIndexOf(line.startScene) >= 0)
        scenes.LoadScene(line.startScene);
    else
        scenes.LoadScene(0);
}

void InstallAutomationCommands(eng::AutomationDriver& driver)
{
    (void)driver;
}

int RunDesktop(eng::Runtime& runtime, const CommandLine& line)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
    {
        std::fprintf(stderr, "motorbike: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                             "Run headless instead:  scripts/play --headless [--seconds S]\n"
                             "or drive it:           scripts/play --headless --automation\n");
        return 1;
    }
    // Until the window backend lands the game runs its frames headless, so a desktop run still
    // exercises the whole loop and exits cleanly.
    eng::Log::Warning("motorbike: no window backend yet; running headless");
    constexpr float kFrame = 1.0f / 60.0f;
    long frames = std::lround(line.runSeconds.value_or(10.0) / kFrame);
    for (long i = 0; i < frames && !runtime.quitRequested(); ++i)
        runtime.Step(kFrame);
    return 0;
}

} // namespace app
