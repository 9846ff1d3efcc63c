// The town's cost: generating its plan and routes, turning the plan into scene objects (merged
// batches, colliders, signals), and loading the whole level scene on it. The plan's size is
// reported alongside: the batches a frame draws for the town and the colliders it holds.

#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"
#include "scenes/TownLevels.h"
#include "scenes/TownPlan.h"
#include "scenes/TownScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

void BM_TownPlanAndRoutes(benchmark::State& state)
{
    size_t pieces = 0;
    size_t solids = 0;
    size_t batches = 0;
    for (auto _ : state)
    {
        game::TownPlan plan = game::MakeTownPlan();
        std::vector<game::LevelRoute> routes = game::PlanLevelRoutes(plan);
        benchmark::DoNotOptimize(routes.data());
        pieces = plan.pieces.size();
        solids = static_cast<size_t>(std::count_if(plan.pieces.begin(), plan.pieces.end(),
                                                   [](const game::TownPiece& p) { return p.solid; }));
        batches = plan.batchNames.size();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["colliders"] = static_cast<double>(solids);
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_TownPlanAndRoutes)->Unit(benchmark::kMillisecond);

void BM_TownSceneObjects(benchmark::State& state)
{
    const game::TownPlan plan = game::MakeTownPlan();
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            eng::Runtime runtime;
            state.ResumeTiming();
            game::TownScene town = game::BuildTown(plan);
            benchmark::DoNotOptimize(town.root);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TownSceneObjects)->Unit(benchmark::kMillisecond);

// The level scene as the loading window loads it, with the town's plan already made once.
void BM_TownLevelSceneLoad(benchmark::State& state)
{
    int renderers = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            eng::Runtime runtime;
            eng::PlayerPrefs::Install(runtime);
            game::RegisterBuildList(runtime.scenes());
            eng::PlayerPrefs::SetInt(game::kIsTutorial, 1);
            eng::PlayerPrefs::SetInt(game::kLevel, 1);
            state.ResumeTiming();
            runtime.LoadSceneNow("Game Play");
            state.PauseTiming();
            renderers = 0;
            runtime.scenes().activeScene()->ForEachObject(
                [&](eng::GameObject* object)
                {
                    auto* renderer = object->GetComponent<eng::MeshRenderer>();
                    if (renderer != nullptr && renderer->isActiveAndEnabled()) ++renderers;
                });
        }
        state.ResumeTiming();
    }
    state.counters["drawn_renderers"] = renderers;
}
BENCHMARK(BM_TownLevelSceneLoad)->Unit(benchmark::kMillisecond);

} // namespace
