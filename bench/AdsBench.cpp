#include "ads/AdsLoader.h"
#include "platform/ads/AdOverlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "scenes/AdTestScenes.h"

#include <benchmark/benchmark.h>

namespace
{

// The ad test scene under automation: every network unready, so each placement misses everywhere.
struct AdsScene
{
    AdsScene() : runtime(Options())
    {
        eng::Log::SetEchoToStderr(false);
        runtime.scenes().AddToBuild("Test", game::BuildAdTestScene);
        runtime.scenes().LoadScene(0);
        runtime.StepFrames(3, 1.0f / 60.0f);
    }
    static eng::RuntimeOptions Options()
    {
        eng::RuntimeOptions options;
        options.automation = true;
        return options;
    }
    eng::Runtime runtime;
};

// One interstitial placement that asks all four networks and finds nothing.
void BM_AdsPlacementAllMiss(benchmark::State& state)
{
    AdsScene scene;
    game::AdsLoader& loader = *game::AdsLoader::instance;
    for (auto _ : state)
        loader.MainMenu_Ads();
    eng::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_AdsPlacementAllMiss)->Unit(benchmark::kMicrosecond);

// Parsing the built-in sequence string into the eight placement sequences.
void BM_AdsParseSequences(benchmark::State& state)
{
    AdsScene scene;
    game::AdsLoader& loader = *game::AdsLoader::instance;
    for (auto _ : state)
        loader.ParseSequences();
    eng::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_AdsParseSequences)->Unit(benchmark::kMicrosecond);

// A game frame with the ad object and its SDK stand-ins idle.
void BM_AdsIdleFrame(benchmark::State& state)
{
    AdsScene scene;
    for (auto _ : state)
        scene.runtime.Step(1.0f / 60.0f);
    eng::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_AdsIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
