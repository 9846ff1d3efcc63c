// The input phase under a steady stream of events, with its heap allocations per frame: after
// the first frames have sized the buffers, a frame like these should allocate nothing.

#include "AllocationCounter.h"
#include "FrameStep.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace eng;

constexpr int kWarmUpFrames = 10;
// Longer than a short-string buffer, so a copy of the name per event or per lookup would show.
constexpr const char* kLongAxis = "CameraOrbitHorizontalFromTheRightStick";

// What the devices and the automation driver send in one frame of play: a key held down (its
// down state re-sent), the mouse dragged, an axis forced by the driver, a tap of a second finger,
// a key tapped within the frame and a gamepad stick.
void InjectSteadyFrame(InputState& input, int frame)
{
    const float wave = float(frame % 120) / 60.0f - 1.0f;
    input.InjectKey(KeyCode::W, true);
    input.InjectPointer(0, Vec2(100.0f + float(frame % 50), 200.0f), PointerPhase::Moved);
    input.InjectAxisOverride("Horizontal", wave);
    input.InjectAxisOverride(kLongAxis, -wave);
    input.InjectPointer(1, Vec2(400.0f, 300.0f), PointerPhase::Began);
    input.InjectPointer(1, Vec2(400.0f, 300.0f), PointerPhase::Ended);
    input.InjectKey(KeyCode::Space, true);
    input.InjectKey(KeyCode::Space, false);
    input.InjectAnalog("Vertical", wave);
}

void ReadLikeTheScripts(InputState& input)
{
    benchmark::DoNotOptimize(input.GetAxis("Horizontal"));
    benchmark::DoNotOptimize(input.GetAxisRaw(kLongAxis));
    benchmark::DoNotOptimize(input.GetButtonDown("Jump"));
    benchmark::DoNotOptimize(input.pointers().size());
}

void PrepareInput(InputState& input)
{
    std::vector<AxisBinding> axes = input.axisBindings();
    axes.push_back(AxisBinding{kLongAxis, {KeyCode::L}, {KeyCode::J}});
    input.SetAxisBindings(std::move(axes));
    input.InjectPointer(0, Vec2(100.0f, 200.0f), PointerPhase::Began);
}

void BM_InputPhaseSteadyStream(benchmark::State& state)
{
    InputState input;
    PrepareInput(input);
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame)
    {
        InjectSteadyFrame(input, frame);
        input.BeginFrame(kFrame);
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        InjectSteadyFrame(input, frame++);
        input.BeginFrame(kFrame);
        ReadLikeTheScripts(input);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_InputPhaseSteadyStream);

// The same stream through whole frames of an empty scene: what a frame of the engine allocates
// around its input phase.
void BM_EmptySceneFrameWithInputStream(benchmark::State& state)
{
    Log::SetEchoToStderr(false);
    Runtime runtime;
    runtime.scenes().AddToBuild("Bench", [](SceneBuild&) {});
    runtime.scenes().LoadScene(0);
    runtime.Step(0.0f);
    InputState& input = runtime.input();
    PrepareInput(input);
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame)
    {
        InjectSteadyFrame(input, frame);
        runtime.Step(kFrame);
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        InjectSteadyFrame(input, frame++);
        runtime.Step(kFrame);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_EmptySceneFrameWithInputStream);
} // namespace
