/*
 * Times whole engine frames over a scene full of scripted objects, once with scripts that have no
 * update and once with scripts that bump a counter. Both cases run through one template, so the
 * gap between them shows what the updates cost. The scene is loaded and stepped once before timing
 * starts.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace eng;

// A script with no per-frame work: what a frame costs with many of these is pure overhead.
class Idle : public Behaviour
{
public:
    void Start() override {}
};

class Ticking : public Behaviour
{
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

template <typename T>
void FrameWith(benchmark::State& state)
{
    Log::SetEchoToStderr(false);
    Runtime runtime;
    int count = static_cast<int>(state.range(0));
    runtime.scenes().AddToBuild("Bench",
                                [count](SceneBuild&)
                                {
                                    for (int i = 0; i < count; ++i)
                                        GameObject::Create("Object")->AddComponent<T>();
                                });
    runtime.scenes().LoadScene(0);
    runtime.Step(0.0f);
    for (auto _ : state)
        runtime.Step(1.0f / 60.0f);
    // One item is one object in one frame: 10 frames of 1000 objects count as 10000.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FrameIdleBehaviours(benchmark::State& state)
{
    FrameWith<Idle>(state);
}
void BM_FrameUpdatingBehaviours(benchmark::State& state)
{
    FrameWith<Ticking>(state);
}
BENCHMARK(BM_FrameIdleBehaviours)->Arg(1000);
BENCHMARK(BM_FrameUpdatingBehaviours)->Arg(1000);
} // namespace
