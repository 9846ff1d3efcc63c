/*
 * Measures how fast the game runs while the autopilot rides a level. RunBenchmark steps the
 * runtime at a fixed 1/60 s and times simulation and drawing apart, while two probe systems around
 * the physics step push their times into one shared PhysicsStepTimes service. RideOver or the
 * frame limit ends the loop, and the samples are then printed as percentiles. ChooseBenchmarkRide
 * has to fill the command line before the launch reads the level, bike and traffic seed from it.
 */
#include "app/Benchmark.h"

#include "app/AllocationCount.h"
#include "autopilot/AutopilotSwitch.h"
#include "flow/SceneNames.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <vector>

namespace app
{

namespace
{
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMaxGameSeconds = 600.0;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Two systems on either side of the physics system's fixed step (order -100) time it.
class PhysicsStepTimes
{
public:
    // Begin and End must come in pairs: one start time is kept, and End adds one sample in
    // microseconds.
    void Begin() { mStart = Clock::now(); }
    void End() { mMicroseconds.push_back(MillisecondsSince(mStart) * 1000.0); }
    std::vector<double>& microseconds() { return mMicroseconds; }

private:
    Clock::time_point mStart;
    std::vector<double> mMicroseconds;
};

// The flag makes two distinct types, so the runtime can hold both probes as separate services;
// they meet in the one PhysicsStepTimes it hands to both.
template <bool kBefore>
class PhysicsStepProbe : public eng::EngineSystem
{
public:
    explicit PhysicsStepProbe(eng::Runtime& runtime) : mTimes(runtime.Service<PhysicsStepTimes>()) {}
    int Order() const override { return kBefore ? -101 : -99; }
    void OnFixedStep(float) override { kBefore ? mTimes.Begin() : mTimes.End(); }

private:
    PhysicsStepTimes& mTimes;
};

// Takes a copy, so the sort leaves the caller's samples in the order they were measured.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Ten samples at share 0.5 give index 5, the sixth smallest; at share 1.0 the index would be
    // 10, so it is held to 9, the maximum.
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

std::string Percentiles(const std::vector<double>& values, const char* unit)
{
    return fmt::format("p50 {:.2f} p90 {:.2f} p99 {:.2f} max {:.2f} {}", Percentile(values, 0.5),
                       Percentile(values, 0.9), Percentile(values, 0.99), Percentile(values, 1.0), unit);
}

bool RideOver(eng::Runtime& runtime)
{
    // A missing active scene does not end the ride; leaving the level scene does, even when no
    // ride was recorded.
    const eng::Scene* active = runtime.scenes().activeScene();
    return !game::AutopilotSwitch::Of(runtime).rides.empty() ||
           (active != nullptr && active->name() != game::kSceneGamePlay);
}
} // namespace

void ChooseBenchmarkRide(CommandLine& line)
{
    if (!line.benchmark) return;
    // Values already given stay: --benchmark --bike 2 rides level 6 on bike 2 with traffic seed 1.
    if (!line.level) line.level = kBenchmarkLevel;
    if (!line.bike) line.bike = kBenchmarkBike;
    if (!line.trafficSeed) line.trafficSeed = kBenchmarkTrafficSeed;
}

int RunBenchmark(eng::Runtime& runtime, const CommandLine& line)
{
    auto& render = runtime.Service<eng::RenderSystem>();
    const bool drawn = render.RequireGl();
    if (!drawn) eng::Log::Error("Benchmark: no GL context; frames are timed without drawing");
    // The results are not kept, as asking for the probes is what brings them into the runtime.
    runtime.Service<PhysicsStepProbe<true>>();
    runtime.Service<PhysicsStepProbe<false>>();
    // A reference, so the samples the probes add during the loop are seen here afterwards.
    std::vector<double>& physics = runtime.Service<PhysicsStepTimes>().microseconds();
    std::vector<double> frames, simulation, drawing, allocations;
    const Clock::time_point start = Clock::now();
    // --seconds cuts the ride short (a quick check); otherwise it runs to the level's end.
    const long maxFrames = std::lround(line.runSeconds.value_or(kMaxGameSeconds) / kFrame);
    // 600 s makes 36000 frames. The float 1/60 is slightly above the exact value, so the quotient
    // falls just short of 36000 and has to be rounded, not truncated.
    for (long i = 0; i < maxFrames && !runtime.quitRequested() && !RideOver(runtime); ++i)
    {
        // Read before the frame and again after it, so the difference covers simulation and
        // drawing together.
        const std::optional<uint64_t> allocated = AllocationCount();
        const Clock::time_point frame = Clock::now();
        runtime.Step(kFrame);
        simulation.push_back(MillisecondsSince(frame));
        const Clock::time_point draw = Clock::now();
        if (drawn) render.RenderNow();
        drawing.push_back(MillisecondsSince(draw));
        frames.push_back(MillisecondsSince(frame));
        if (allocated) allocations.push_back(static_cast<double>(*AllocationCount() - *allocated));
    }
    const double wall = MillisecondsSince(start) / 1000.0;
    const double gameSeconds = static_cast<double>(frames.size()) * kFrame;
    const auto& rides = game::AutopilotSwitch::Of(runtime).rides;
    const std::string outcome =
        rides.empty() ? std::string("not finished")
                      : fmt::format("{} with {:.1f} s left", rides.back().outcome, rides.back().timeLeft);
    std::printf("benchmark: level %d, bike %d, traffic seed %llu, %dx%d: %s\n", line.level.value_or(0),
                line.bike.value_or(0), static_cast<unsigned long long>(line.trafficSeed.value_or(0)),
                line.width, line.height, outcome.c_str());
    std::printf("frames: %zu (%.1f s of game time) in %.1f s: real-time factor %.2f\n", frames.size(),
                gameSeconds, wall, wall > 0.0 ? gameSeconds / wall : 0.0);
    std::printf("frame time: %s (simulation %s; drawing %s)\n", Percentiles(frames, "ms").c_str(),
                Percentiles(simulation, "ms").c_str(), Percentiles(drawing, "ms").c_str());
    // A frame may run several fixed steps or none, so the average is physics samples over frames.
    std::printf("physics step: %s, %.2f steps a frame\n", Percentiles(physics, "us").c_str(),
                frames.empty() ? 0.0
                               : static_cast<double>(physics.size()) / static_cast<double>(frames.size()));
    if (allocations.empty())
        std::printf("heap allocations per frame: not counted in this build\n");
    else
    {
        double total = 0.0;
        for (double count : allocations)
            total += count;
        std::printf("heap allocations per frame: mean %.2f, %s\n",
                    total / static_cast<double>(allocations.size()), Percentiles(allocations, "").c_str());
    }
    std::fflush(stdout);
    // A ride cut short by --seconds still counts as success; without --seconds a recorded ride is
    // required.
    return rides.empty() && !line.runSeconds ? 1 : 0;
}

} // namespace app
