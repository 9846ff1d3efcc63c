// The rider script's frame and animation and IK pass of one seated rider, and the physics step of a thrown
// rider's ragdoll, with their heap allocations.

#include "AllocationCounter.h"
#include "FrameStep.h"
#include "bike/BikeControl.h"
#include "level/BikeAnimation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/RiderModel.h"

#include <benchmark/benchmark.h>

namespace
{

// One frame of a seated rider's animation through the rider script: its update (the crash
// probe's ray and the three parameters) and the frame's animation pass (state machine, blend
// trees, pose, four limbs pinned by IK). The bike is held still with its controller off, so the
// script reads a speed and a lean that sweep through the blend trees.
void BM_RiderAnimationAndIKPass(benchmark::State& state)
{
    eng::Runtime runtime;
    eng::GameObject* bike = game::BuildBike(game::BikeModels().at(1), nullptr, eng::Vec3(0.0f, 0.5f, 0.0f));
    bike->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);
    bike->SetActive(true);
    auto* control = bike->GetComponent<game::BikeControl>();
    control->SetEnabled(false);
    auto* rider = bike->GetComponent<game::BikeAnimation>();
    runtime.StepFrames(10, kFrame);
    eng::AnimationSystem& system = eng::AnimationSystem::Get();
    uint64_t passes = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        const float t = static_cast<float>(passes % 600) / 600.0f;
        control->speed = 20.0f + 120.0f * t;
        control->steer = 2.0f * t - 1.0f;
        rider->Update();
        system.OnAnimationPass();
        ++passes;
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(passes));
}
BENCHMARK(BM_RiderAnimationAndIKPass);

// A rider thrown at 15 m/s onto a flat ground: each iteration is one fixed step of the world
// with the tumbling ragdoll (a fresh throw every 2 s of simulation, outside the timing).
struct Throw
{
    Throw()
    {
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(400.0f, 1.0f, 400.0f));
        ground->transform()->SetPosition(eng::Vec3(0.0f, -0.5f, 0.0f));
        eng::GameObject* launcher = eng::GameObject::Create("Launcher");
        auto* push = launcher->AddComponent<eng::Rigidbody>();
        push->SetUseGravity(false);
        push->SetVelocity(eng::Vec3(0.0f, 2.0f, 15.0f));
        eng::GameObject* rider = eng::GameObject::Create("Rider");
        rider->transform()->SetPosition(eng::Vec3(0.0f, 1.0f, 0.0f));
        game::RiderRig rig = game::BuildRider(rider->transform(), eng::Color(0.9f, 0.2f, 0.1f, 1.0f));
        rig.animator->SetEnabled(false);
        rig.ragdoll->SetRagdollActive(true, push);
        runtime.StepFrames(2, 0.02f);
    }
    eng::Runtime runtime;
};

void BM_RagdollStepAfterACrash(benchmark::State& state)
{
    constexpr uint64_t kStepsPerThrow = 100;
    auto scene = std::make_unique<Throw>();
    uint64_t steps = 0, allocations = 0;
    uint64_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        scene->runtime.Step(0.02f); // one frame holding exactly one fixed step
        if (++steps % kStepsPerThrow == 0)
        {
            state.PauseTiming();
            allocations += bench::AllocationCount() - before;
            scene.reset();
            scene = std::make_unique<Throw>();
            before = bench::AllocationCount();
            state.ResumeTiming();
        }
    }
    allocations += bench::AllocationCount() - before;
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(std::max<uint64_t>(steps, 1)));
}
BENCHMARK(BM_RagdollStepAfterACrash);

} // namespace
