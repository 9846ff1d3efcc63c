// The bike's physics step on flat street, its heap allocations in steady riding, and a
// skid-mark mesh rebuild over a full ring.

#include "AllocationCounter.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "scenes/BikeCatalogue.h"

#include <benchmark/benchmark.h>

namespace
{

// Seconds per frame, matched to one fixed physics step so that an iteration measures a single
// step.
constexpr float kStep = 0.02f;

// Flat street, the proving ground and the catalogue's second bike at full throttle for 6 s.
struct RidingBike
{
    RidingBike()
    {
        runtime.scenes().AddToBuild(
            "Ride",
            [this](eng::SceneBuild& build)
            {
                build.Slice(
                    [this]
                    {
                        eng::GameObject* ground = eng::GameObject::Create("Ground");
                        ground->SetTag("street");
                        ground->transform()->SetLocalScale(eng::Vec3(20000.0f, 1.0f, 20000.0f));
                        // Lowering the centre by half a unit puts the top face of a one-unit-high
                        // box at y = 0.
                        ground->AddComponent<eng::BoxCollider>()->SetCenter(eng::Vec3(0.0f, -0.5f, 0.0f));
                        game::BuildProvingGround(nullptr);
                        eng::GameObject* bike =
                            game::BuildBike(game::BikeModels().at(1), nullptr, eng::Vec3(0.0f, 0.5f, 0.0f));
                        // Set before the object is activated, so code that runs on activation
                        // already finds the flag on.
                        bike->GetComponent<game::BikeControl>()->activeControl = true;
                        bike->SetActive(true);
                    });
            });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        runtime.input().InjectAxisOverride("Vertical", 1.0f);
        // 300 frames of 0.02 s make the 6 s of run-up, all before the caller starts timing.
        runtime.StepFrames(300, kStep);
    }
    eng::Runtime runtime;
};

void BM_BikePhysicsStep(benchmark::State& state)
{
    RidingBike ride;
    uint64_t steps = 0;
    // Read after the scene is built and the bike has run up, which keeps those allocations out of
    // the result.
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        ride.runtime.Step(kStep); // one frame holding exactly one fixed step
        ++steps;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps));
}
BENCHMARK(BM_BikePhysicsStep);

void BM_SkidmarkRebuildFullRing(benchmark::State& state)
{
    eng::Runtime runtime;
    // The build slice fills this in through a reference to the local, so it stays null until the
    // scene has been built.
    game::Skidmarks* marks = nullptr;
    runtime.scenes().AddToBuild("Marks",
                                [&marks](eng::SceneBuild& build)
                                {
                                    build.Slice(
                                        [&marks]
                                        {
                                            eng::GameObject* o = eng::GameObject::Create("Skidmarks");
                                            o->AddComponent<eng::MeshFilter>();
                                            marks = o->AddComponent<game::Skidmarks>();
                                        });
                                });
    runtime.scenes().LoadScene(0);
    runtime.Step(0.0f);
    // One long mark that has wrapped the ring: every slot but the oldest forms a segment.
    int last = -1;
    // Each call receives the index returned by the one before, which links the marks into one
    // chain; -1 starts it with no predecessor. The mark for i = 1099 lies at x = 10.99, z = 329.7.
    for (int i = 0; i < 1100; ++i)
        last =
            marks->AddSkidMark(eng::Vec3(0.01f * static_cast<float>(i), 0.0f, 0.3f * static_cast<float>(i)),
                               eng::Vec3(0.0f, 1.0f, 0.0f), 0.8f, last);
    // A first rebuild before the count is read, so one-time buffer growth is left out.
    marks->LateUpdate();
    const uint64_t before = bench::AllocationCount();
    uint64_t rebuilds = 0;
    for (auto _ : state)
    {
        // No mark is added inside the loop, so the flag is raised by hand to ask for a rebuild in
        // each iteration.
        marks->updated = true;
        marks->LateUpdate();
        ++rebuilds;
    }
    state.counters["allocs_per_rebuild"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(rebuilds));
}
BENCHMARK(BM_SkidmarkRebuildFullRing);

} // namespace
