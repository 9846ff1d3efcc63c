// The cars' turning wheels: a frame of 24 cars built as the traffic builds their looks, each
// moved along its forward as the traffic moves it, with their wheels turning (wheels:1) or the
// turning scripts switched off (wheels:0), side by side in one run; time and heap allocations.

#include "AllocationCounter.h"
#include "FrameStep.h"
#include "bike/CarWheels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "scenes/CarModels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int kCars = 24; // the traffic's pool, /traffic/cars

void BM_CarWheelsFrame(benchmark::State& state)
{
    eng::Runtime runtime;
    const bool wheels = state.range(0) != 0;
    std::vector<eng::Transform*> cars;
    for (int i = 0; i < kCars; ++i)
    {
        eng::GameObject* car = eng::GameObject::Create("Car");
        car->transform()->SetPositionAndRotation(eng::Vec3(4.0f * float(i), 0.75f, 0.0f),
                                                 eng::Quaternion::Euler(0.0f, 15.0f * float(i), 0.0f));
        game::AddCarLook(car, game::CarStyleFor(i, false), eng::Color{0.5f, 0.5f, 0.5f, 1.0f}, false);
        car->GetComponent<game::CarWheels>()->SetEnabled(wheels);
        cars.push_back(car->transform());
    }
    runtime.StepFrames(2, kFrame);
    uint64_t frames = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        for (eng::Transform* car : cars)
            car->SetPosition(car->position() + car->forward() * (10.0f * kFrame));
        runtime.Step(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_CarWheelsFrame)
    ->ArgName("wheels")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
