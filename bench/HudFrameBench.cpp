// The UI pass alone on a hidden 1280x720 GL context: a screen's canvases, built from the live
// scene as a frame would build them, drawn over a cleared screen with no camera. The level's HUD
// (level 3's scene, as the town frame bench rides it) and the main menu's first screen (with the
// daily-reward dialog a first run shows). Each is drawn as no copy (the clear and the frame's
// fixed work, to subtract), once, and as ten copies over one another in one frame: on a shared
// machine the difference of ten copies stands clear of the noise, and a tenth of it is one
// screen's UI. llvmpipe runs on LP_NUM_THREADS threads (2 unless the environment says
// otherwise). Median and p99 are the wall time of each frame including the GL work; cpuMs the
// CPU time of all the process's threads in it.

#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace eng;

namespace
{

constexpr int kFrames = 200;

// CPU time of every thread of the process (llvmpipe's rasteriser threads included): steadier
// than wall time on a shared machine, and what the pass costs a phone's cores.
double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double Median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

enum class Screen
{
    LevelHud,
    MainMenu,
};

void LoadScreen(Runtime& runtime, Screen screen)
{
    PlayerPrefs::Install(runtime);
    game::RegisterBuildList(runtime.scenes());
    PlayerPrefs::SetInt(game::kPrivacyPanel, 1);
    PlayerPrefs::SetInt(game::kPrivacy, 1);
    PlayerPrefs::SetInt(game::kIsLanguageSelected, 1);
    if (screen == Screen::LevelHud)
    {
        PlayerPrefs::SetInt(game::kIsTutorial, 1);
        PlayerPrefs::SetInt(game::kLevel, 3);
        runtime.LoadSceneNow("Game Play");
    }
    else
    {
        runtime.LoadSceneNow("Main Menu");
    }
    runtime.StepFrames(60, 1.0f / 60.0f); // intro fades end, the HUD settles
}

// range(0): the screen; range(1): copies of its UI list; range(2): 1 the UI pass's savings on, 0
// off (the pass as it was, for a side-by-side comparison in one run).
void BM_UiPassGlFrame(benchmark::State& state)
{
    setenv("LP_NUM_THREADS", "2", 0);
    Runtime runtime;
    QualitySettings::SetQualityLevel(0);
    LoadScreen(runtime, Screen(state.range(0)));
    RenderSystem& render = runtime.Service<RenderSystem>();
    if (!render.RequireGl())
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    auto* gl = dynamic_cast<GLRenderDevice*>(&render.device());
    gl->Ui().SetSavings(state.range(2) != 0);
    RenderFrame frame;
    render.BuildFrame(frame);
    frame.hasCamera = false;
    frame.toasts.clear();
    const UiDrawList screen = frame.ui;
    frame.ui.Clear();
    for (int copy = 0; copy < state.range(1); ++copy)
        frame.ui.elements.insert(frame.ui.elements.end(), screen.elements.begin(), screen.elements.end());
    gl->Render(frame); // first uploads, glyphs baked
    gl->Finish();
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    double drawCalls = 0.0;
    for (auto _ : state)
    {
        const double cpuStart = ProcessCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        gl->Render(frame);
        gl->Finish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMilliseconds.push_back(ProcessCpuMilliseconds() - cpuStart);
        drawCalls += double(gl->Stats().drawCalls);
    }
    if (milliseconds.empty()) return;
    state.counters["cpuMs"] = Median(cpuMilliseconds);
    state.counters["medianMs"] = Median(milliseconds);
    state.counters["p99Ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    state.counters["drawCalls"] = drawCalls / double(milliseconds.size());
    state.counters["uiQuads"] = double(gl->Stats().uiQuads);
    state.counters["quadsSent"] = double(gl->Ui().Drawn().quads);
    state.counters["glyphs"] = double(gl->Stats().glyphs);
    state.counters["width"] = double(gl->Width());
}
BENCHMARK(BM_UiPassGlFrame)
    ->ArgsProduct({{int(Screen::LevelHud), int(Screen::MainMenu)}, {0, 1, 10}, {0, 1}})
    ->ArgNames({"screen", "copies", "savings"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

} // namespace
