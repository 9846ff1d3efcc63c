#include "FrameStep.h"
#include "flow/LoadingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "scenes/BuildList.h"

#include <benchmark/benchmark.h>

namespace
{

// Frame cost of a screen while its loading window holds a built scene at 90 %: the load
// routine polls the operation once per frame.
void BM_FlowHeldLoadFrame(benchmark::State& state)
{
    eng::Log::SetEchoToStderr(false);
    eng::Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    runtime.scenes().LoadScene("Main Menu");
    runtime.Step(kFrame);
    game::LoadingManager::instance->LoadLevel("Vehicle Selection", "");
    runtime.StepFrames(10, kFrame);
    for (auto _ : state)
        runtime.Step(kFrame);
    benchmark::DoNotOptimize(game::LoadingManager::instance->loadingBar->fillAmount());
}
BENCHMARK(BM_FlowHeldLoadFrame);

// Building and waking the level scene at once, set-up of the chosen level included.
void BM_FlowBuildLevelScene(benchmark::State& state)
{
    eng::Log::SetEchoToStderr(false);
    eng::Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    for (auto _ : state)
    {
        runtime.scenes().LoadScene("Game Play");
        runtime.Step(kFrame);
    }
    benchmark::DoNotOptimize(runtime.scenes().activeScene()->objectCount());
}
BENCHMARK(BM_FlowBuildLevelScene)->Unit(benchmark::kMicrosecond);

// A whole loader move spread over frames: start, build slices, continue, activation.
void BM_FlowLoaderMove(benchmark::State& state)
{
    eng::Log::SetEchoToStderr(false);
    eng::Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    runtime.scenes().LoadScene("Level Selection");
    runtime.Step(kFrame);
    for (auto _ : state)
    {
        game::LoadingManager::instance->LoadLevel("Game Play", "Level Selection");
        while (!game::LoadingManager::instance->LoadButton->interactable())
            runtime.Step(kFrame);
        game::LoadingManager::instance->SwitchScene();
        runtime.Step(kFrame);
        runtime.scenes().LoadScene("Level Selection");
        runtime.Step(kFrame);
    }
}
BENCHMARK(BM_FlowLoaderMove)->Unit(benchmark::kMicrosecond);

} // namespace
