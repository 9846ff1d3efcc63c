/*
 * Sets the game up from its command line and runs it, either headless at a fixed frame time or in
 * a window at the display's pace. InstallServices and ApplyCommandLine prepare the preferences,
 * settings and overrides; SetUpGame then registers the scenes, settles a direct launch, starts
 * sound and remote configuration and loads the first scene. RunHeadless or RunDesktop steps the
 * runtime from there, and both share ScreenshotTimer.
 */
#include "app/GameSetup.h"

#include "app/DirectLaunch.h"
#include "app/SettingsSchema.h"
#include "autopilot/AutopilotCommand.h"
#include "flow/SceneNames.h"
#include "frontend/StoredSettings.h"
#include "level/LevelReplayHooks.h"
#include "platform/ads/AdOverlayDrawing.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/RenderCommands.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/desktop/DesktopDevices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/replay/ReplayCommands.h"
#include "platform/services/RemoteConfig.h"
#include "platform/traffic/TrafficCommands.h"
#include "platform/traffic/TrafficSeed.h"
#include "scenes/BuildList.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace app
{

namespace
{
// Saves a PNG of the frame every `every` seconds of real time into `folder` (--screenshot-every).
class ScreenshotTimer
{
public:
    // A period of 0 is the off state: it is the default without --screenshot-every, and a failed
    // folder sets it too, which makes Tick return at once.
    ScreenshotTimer(float every, std::filesystem::path folder) : mEvery(every), mFolder(std::move(folder))
    {
        if (mEvery <= 0.0f) return;
        std::error_code ec;
        std::filesystem::create_directories(mFolder, ec);
        if (!ec) return;
        // Said once, instead of once per screenshot that cannot be written.
        eng::Log::Error(fmt::format("Screenshot: cannot create '{}': {}; no screenshots are saved",
                                    mFolder.string(), ec.message()));
        mEvery = 0.0f;
    }

    void Tick(eng::Runtime& runtime, float frameTime)
    {
        if (mEvery <= 0.0f) return;
        mElapsed += frameTime;
        if (mElapsed + 1e-6f < mEvery) return;
        mElapsed = std::fmod(mElapsed, mEvery); // a period shorter than a frame saves once a frame
        auto& render = runtime.Service<eng::RenderSystem>();
        // Without a GL context the shot is skipped quietly and no number is used up.
        if (!render.RequireGl()) return;
        render.RenderNow();
        // Numbers start at frame-00001.png. A number is spent even when the write fails, so a gap
        // marks a missing picture.
        std::filesystem::path file = mFolder / fmt::format("frame-{:05}.png", ++mCount);
        if (!render.device().SavePng(file.string()))
            eng::Log::Error(fmt::format("Screenshot: could not write '{}'", file.string()));
    }

private:
    float mEvery;
    std::filesystem::path mFolder;
    float mElapsed = 0.0f;
    int mCount = 0;
};

// {"cmd":"random","stream":"particles"}: the next value of a seeded stream, read from a copy so
// the game's own draws are unchanged.
nlohmann::json PeekRandom(const nlohmann::json& command)
{
    std::string stream = eng::AutomationDriver::RequireString(command, "stream");
    // Copied by value: drawing from a reference would advance the game's own stream and change the
    // run being watched.
    eng::Random copy = eng::Random::For(stream);
    return {{"stream", stream}, {"seed", eng::Random::GlobalSeed()}, {"value", copy.NextU64()}};
}

void ConfigureSound(eng::Runtime& runtime, const CommandLine& line)
{
    eng::AudioBackendSettings sound;
    if (!line.recordAudio.empty())
    {
        // Recording takes priority over --headless, so a run without a sound device can still
        // produce a WAV file.
        sound.output = eng::AudioOutput::Record;
        sound.recordPath = line.recordAudio.string();
    }
    else
    {
        sound.output = line.headless ? eng::AudioOutput::None : eng::AudioOutput::Device;
    }
    // The built-in clips are prepared before the audio system is configured. A run without output
    // uses the silent sample rate; recording and device output use 44100.
    eng::ClipLibrary::PrepareBuiltin(
        sound.output == eng::AudioOutput::None ? eng::ClipLibrary::kSilentSampleRate : 44100);
    auto& audio = runtime.Service<eng::AudioSystem>();
    audio.Configure(sound);
    // A recording that could not start is logged and the run goes on.
    if (!line.recordAudio.empty() && !audio.backend().IsRecording())
        eng::Log::Error(fmt::format("Sound: could not record into '{}'", line.recordAudio.string()));
}
} // namespace

void InstallServices(eng::Runtime& runtime)
{
    eng::PlayerPrefs::Install(runtime);
    game::InstallLevelReplays(runtime);
}

void ApplyCommandLine(eng::Runtime& runtime, const CommandLine& line)
{
    eng::Settings& settings = runtime.settings();
    // The schema goes in first, and the command line's values are set over it.
    settings.ApplySchema(GameSettingsSchema());
    // The command line wins over the settings file; both values are read when their services
    // start, which is after this.
    if (!line.platform.empty()) settings.Set("/runningPlatform", line.platform);
    if (!line.remoteConfig.empty()) settings.Set("/services/remoteConfig/source", line.remoteConfig);
    // Passed on even when absent, as an empty optional.
    runtime.Service<eng::TrafficSeed>().SetOverride(line.trafficSeed);
    if (line.clearData)
    {
        // Before any scene reads the profile, so the run is a fresh install.
        eng::PlayerPrefs::Install(runtime).DeleteAll();
        eng::Log::Info("--clear-data: the profile is cleared");
    }
}

// Returns why the set-up is refused, or "". The build list has to be registered first, since the
// scene check and the loads below look scenes up in it.
std::string SetUpGame(eng::Runtime& runtime, const CommandLine& line)
{
    eng::SceneManager& scenes = runtime.scenes();
    game::RegisterBuildList(scenes);
    if (!line.startScene.empty() && scenes.BuildIndexOf(line.startScene) < 0)
    {
        std::vector<std::string> names;
        for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i)
            names.push_back(scenes.BuildName(i));
        return fmt::format("--scene: there is no scene '{}' (the build has: {})", line.startScene,
                           fmt::join(names, ", "));
    }
    // Runs before a scene is loaded, because the level scene reads the level and bike chosen here.
    // A refusal also returns before any sound is started.
    if (std::string refused = PrepareDirectLaunch(runtime, line); !refused.empty()) return refused;
    ConfigureSound(runtime, line);
    game::ApplyStoredQuality();
    game::ApplyStoredLanguage();
    eng::InstallAdDrawing(runtime);
    // Remote values are read (or their refresh started) before any scene asks for them.
    runtime.Service<eng::RemoteConfig>();
    if (scenes.sceneCountInBuildSettings() == 0)
    {
        eng::Log::Info("motorbike: the build list is empty");
        return "";
    }
    // Either option alone is enough, as PrepareDirectLaunch has filled in the other. Without a
    // level, bike or scene name, the first scene of the build starts.
    if (line.level || line.bike)
        scenes.LoadScene(game::kSceneGamePlay);
    else if (!line.startScene.empty())
        scenes.LoadScene(line.startScene);
    else
        scenes.LoadScene(0);
    return "";
}

void InstallAutomationCommands(eng::AutomationDriver& driver)
{
    eng::AddServiceCommands(driver);
    eng::InstallRenderCommands(driver);
    eng::AddTrafficCommands(driver);
    eng::AddReplayCommands(driver);
    driver.RegisterCommand("random", &PeekRandom);
    game::AddAutopilotCommand(driver);
}

int RunHeadless(eng::Runtime& runtime, const CommandLine& line)
{
    constexpr float kFrame = 1.0f / 60.0f;
    ScreenshotTimer screenshots(line.screenshotEvery, line.screenshotDir);
    // The default of 10 s gives 600 frames of 1/60 s; --seconds 0 gives none, so the run ends
    // without a step.
    long frames = std::lround(line.runSeconds.value_or(10.0) / kFrame);
    std::string shown;
    bool accepted = false;
    for (long i = 0; i < frames && !runtime.quitRequested(); ++i)
    {
        runtime.Step(kFrame);
        screenshots.Tick(runtime, kFrame);
        // Each scene change is printed, so a headless run shows the flow.
        eng::Scene* active = runtime.scenes().activeScene();
        // Compared by name, so reloading the same scene prints nothing.
        if (active != nullptr && active->name() != shown)
        {
            shown = active->name();
            // The time is that of the frame's end, hence i + 1: a scene active after the first
            // step prints 0.02 s. It is game time, not the time the run took.
            std::printf("%.2f s: %s\n", static_cast<double>(i + 1) * kFrame, shown.c_str());
            std::fflush(stdout);
        }
        if (line.acceptConsent && !accepted)
        {
            // Looked for after each step until it is found, since the panel may appear late;
            // `accepted` then stops the search, so the call is made once.
            if (eng::Component* consent = eng::AutomationDriver::FindComponent("PrivacyWork"))
            {
                eng::ClassRegistry::Instance().Call(consent, "AcceptPrivacy", nlohmann::json::array());
                accepted = true;
            }
        }
    }
    return 0;
}

int RunDesktop(eng::Runtime& runtime, const CommandLine& line)
{
    eng::WindowOptions options;
    options.title = runtime.settings().GetString("/productName", "Motorbike Missions");
    options.width = line.width;
    options.height = line.height;
    // Either source can turn fullscreen on; leaving out --fullscreen does not override a setting
    // that asks for it.
    options.fullscreen = line.fullscreen || runtime.settings().GetBool("/screen/fullscreen", false);
    std::string error;
    std::unique_ptr<eng::Window> window = eng::Window::Create(options, &error);
    // Without a window the run ends with status 1, and the message names the headless ways to
    // play.
    if (!window)
    {
        std::fprintf(
            stderr,
            "motorbike: %s\n"
            "Run headless instead:  scripts/play --headless [--seconds S] [--screenshot-every S DIR]\n"
            "or drive it:           scripts/play --headless --automation\n",
            error.c_str());
        return 1;
    }
    auto& render = runtime.Service<eng::RenderSystem>();
    render.AttachWindow(*window);
    // Declared after the window it refers to, so it is destroyed before the window.
    eng::DesktopDevices devices(*window, runtime.input());
    ScreenshotTimer screenshots(line.screenshotEvery, line.screenshotDir);
    while (!runtime.quitRequested())
    {
        // Events are pumped before the step, so the frame works with the newest input.
        if (!devices.PumpEvents()) break; // closing the window quits as the game's own quit does
        float frameTime = devices.NextFrameTime();
        runtime.Step(frameTime); // renders and presents at the display's refresh (vsync)
        screenshots.Tick(runtime, frameTime);
    }
    // The render system belongs to the runtime and outlives this function, while the window is
    // destroyed on return, so it has to be detached first.
    render.DetachWindow();
    return 0;
}

} // namespace app
