// A frame of the level scene in steady riding, with its HUD, end-point marker and follow
// camera (no rendering): its time and heap allocations. The throttle is held through the key
// relay, so the on-screen control path runs as it does for a player.

#include "AllocationCounter.h"
#include "FrameStep.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"

#include <benchmark/benchmark.h>

namespace
{

struct RidingLevel
{
    RidingLevel()
    {
        eng::PlayerPrefs::Install(runtime);
        game::RegisterBuildList(runtime.scenes());
        eng::PlayerPrefs::SetInt(game::kIsTutorial, 1);
        // A returning player: the reminders were scheduled on an earlier launch, so their one-off
        // set-up (a routine of several seconds) is not in the steady frames measured.
        eng::PlayerPrefs::SetInt(game::kNotificationsSent, 1);
        eng::PlayerPrefs::SetInt(game::kLevel, 15); // the longest ride: no arrival while measured
        runtime.scenes().LoadScene("Game Play");
        runtime.Step(kFrame);
        runtime.input().InjectAxisOverride("Vertical", 1.0f);
        runtime.StepFrames(240, kFrame); // past the start, the banner shown, riding in gear
    }
    eng::Runtime runtime;
};

void BM_LevelFrameRiding(benchmark::State& state)
{
    RidingLevel level;
    uint64_t frames = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        level.runtime.Step(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_LevelFrameRiding)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
