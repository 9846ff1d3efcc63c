// The UI pass alone on a hidden 1280x720 GL context: a screen's canvases, built from the live
// scene as a frame would build them, drawn over a cleared screen with no camera. The level's HUD
// (level 3's scene, as the town frame bench rides it) and the main menu's first screen, each also
// drawn with an empty UI list so the clear and the frame's fixed work can be subtracted. llvmpipe
// runs on LP_NUM_THREADS threads (2 unless the environment says otherwise). Median and p99 are
// the wall time of each frame including the GL work.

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
#include <vector>

using namespace eng;

namespace
{

constexpr int kFrames = 200;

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

// range(0): the screen; range(1): 1 draws its UI, 0 an empty UI list; range(2): 1 the UI pass's
// savings on, 0 off (the pass as it was, for a side-by-side comparison in one run).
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
    if (state.range(1) == 0) frame.ui.Clear();
    gl->Render(frame); // first uploads, glyphs baked
    gl->Finish();
    std::vector<double> milliseconds;
    double drawCalls = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        gl->Render(frame);
        gl->Finish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        drawCalls += double(gl->Stats().drawCalls);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.empty()) return;
    state.counters["medianMs"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99Ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    state.counters["drawCalls"] = drawCalls / double(milliseconds.size());
    state.counters["uiQuads"] = double(gl->Stats().uiQuads);
    state.counters["glyphs"] = double(gl->Stats().glyphs);
    state.counters["width"] = double(gl->Width());
}
BENCHMARK(BM_UiPassGlFrame)
    ->ArgsProduct({{int(Screen::LevelHud), int(Screen::MainMenu)}, {0, 1}, {0, 1}})
    ->ArgNames({"screen", "ui", "savings"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

} // namespace
