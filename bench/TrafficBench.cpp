#include "AllocationCounter.h"
#include "FrameStep.h"

#include "bike/CarWheels.h"
#include "bike/PedestrianController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/traffic/GridLaneGraph.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSpawner.h"
#include "scenes/BuildList.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

// One traffic step (recycling, spawning, 40 cars and 20 pedestrians) on a 6 × 6 grid, after
// the traffic has settled; the physics of the step is not in it.
void BM_TrafficStep40Cars20Pedestrians(benchmark::State& state)
{
    eng::Log::SetEchoToStderr(false);
    eng::Runtime runtime;
    eng::TrafficSpawner* spawner = nullptr;
    runtime.scenes().AddToBuild(
        "Grid",
        [&](eng::SceneBuild& build)
        {
            build.Slice(
                [&]
                {
                    auto* net = eng::GameObject::Create("Network")->AddComponent<eng::TrafficNetwork>();
                    net->SetGraph(eng::MakeGridLaneGraph({.columns = 6, .rows = 6}));
                    auto* bike = eng::GameObject::Create("Bike");
                    bike->SetTag("Player");
                    bike->transform()->SetPosition(eng::Vec3(150.0f, 0.5f, 150.0f));
                    auto* view = eng::GameObject::Create("Camera");
                    view->AddComponent<eng::Camera>();
                    view->transform()->SetPosition(eng::Vec3(150.0f, 3.0f, 144.0f));
                    spawner = eng::GameObject::Create("Traffic")->AddComponent<eng::TrafficSpawner>();
                    spawner->carCount = 40;
                    spawner->pedestrianCount = 20;
                    spawner->radius = 200.0f;
                });
        });
    runtime.scenes().LoadScene(0);
    runtime.StepFrames(500, 0.02f);
    uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
        spawner->FixedUpdate();
    state.counters["allocsPerStep"] =
        double(bench::AllocationCount() - allocations) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["carsInUse"] = spawner->CarsInUse();
}
BENCHMARK(BM_TrafficStep40Cars20Pedestrians);

// The level scene headless, its traffic running (40 cars, 20 pedestrians) or not (the HUD has
// not activated it): game seconds simulated per wall-clock second, frames of 1/60 s (built,
// not drawn, as headless runs do). `lean:0` undoes the savings for walkers, to compare in one
// run: every walker posed every frame, and walkers touching the ground and each other as they
// used to (the transforms' kept world poses stay in both). `far:0` keeps every agent a body in
// the physics world wherever it is; `far:1` (the game's way) takes those beyond the physics
// radius out of it. `watch:0` syncs every collider every step (static ones read to find them
// unmoved); `watch:1` (the game's way) syncs a static collider only when told of a change.
// `trim:0` undoes the later savings: the physics step walking every resting static collider,
// every car's rotation made anew each step, every car scanned for each car's leader, priority
// and room checks, the wheels of cars out of view turned every frame.
void BM_HeadlessLevel(benchmark::State& state)
{
    const bool traffic = state.range(0) != 0;
    const bool lean = state.range(1) != 0;
    const bool farAgentsLeave = state.range(2) != 0;
    const bool watchStatic = state.range(3) != 0;
    const bool trim = state.range(4) != 0;
    eng::Log::SetEchoToStderr(false);
    eng::Runtime runtime;
    eng::PlayerPrefs::Install(runtime);
    game::RegisterBuildList(runtime.scenes());
    runtime.scenes().LoadScene("Game Play");
    runtime.Step(kFrame);
    eng::PhysicsSystem::Get().SetSyncEveryColliderEachStep(!watchStatic);
    eng::PhysicsSystem::Get().World().SetStepSkipsRestingStatics(trim);
    eng::GameObject* spawnerObject = eng::FindObjectByPath("/TrafficeSpawner");
    auto* spawner = spawnerObject->GetComponent<eng::TrafficSpawner>();
    spawner->carCount = 40;
    spawner->pedestrianCount = 20;
    if (!farAgentsLeave) spawner->physicsRadius = 5000.0f;
    spawnerObject->SetActive(traffic);
    runtime.Step(kFrame); // the pool is made
    if (!lean)
    {
        eng::Physics::IgnoreLayerCollision(eng::layers::Pedestrian, eng::layers::Ground, false);
        eng::Physics::IgnoreLayerCollision(eng::layers::Pedestrian, eng::layers::Pedestrian, false);
        for (const eng::Ref<eng::TrafficAgent>& walker : spawner->pedestrians())
            if (auto* c = walker->GetComponent<game::PedestrianController>())
                c->lowerPoseRateWhenUnseen = false;
    }
    if (!trim)
    {
        spawner->simulation().reuseCarTurns = false;
        spawner->simulation().indexCarsByLane = false;
        for (const eng::Ref<eng::TrafficAgent>& car : spawner->cars())
            if (auto* wheels = car->GetComponent<game::CarWheels>()) wheels->turnOnlyWhenSeen = false;
    }
    runtime.StepFrames(300, kFrame);
    double gameSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        runtime.StepFrames(60, kFrame);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += 1.0;
    }
    state.counters["gameSecondsPerWallSecond"] = gameSeconds / std::max(wallSeconds, 1e-9);
    state.counters["carsInUse"] = spawner->CarsInUse();
    state.counters["pedestriansInUse"] = spawner->PedestriansInUse();
}
BENCHMARK(BM_HeadlessLevel)
    ->Args({0, 1, 1, 1, 1})
    ->Args({1, 0, 0, 1, 1})
    ->Args({1, 1, 0, 1, 1})
    ->Args({1, 1, 1, 0, 1})
    ->Args({1, 1, 1, 1, 0})
    ->Args({1, 1, 1, 1, 1})
    ->ArgNames({"traffic", "lean", "far", "watch", "trim"})
    ->Unit(benchmark::kMillisecond);

} // namespace
