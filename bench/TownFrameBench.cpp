// A GL frame of the town's level 3 as a rider sees it: the whole level scene (town, traffic,
// bikes with their mirrors, the overview) on a hidden 1280x720 context, the main camera moved
// along a fixed ride on the lane graph from the level's start (2.5 m up, 6 m behind its point,
// looking along the road), one step of the ride per frame. llvmpipe runs on LP_NUM_THREADS
// threads (2 unless the environment says otherwise). Median and p99 are the wall time of each
// frame including the GL work.

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"
#include "scenes/TownLevels.h"
#include "scenes/TownPlan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace eng;

namespace
{

constexpr int kRideLevel = 3;
constexpr int kRideFrames = 240;
constexpr float kStepMetres = 2.5f; // 150 km/h at 60 frames a second

struct RidePose
{
    Vec3 position;
    Quat rotation;
};

// Follows the lanes from the level's start, taking each junction's first turn.
std::vector<RidePose> FixedRide(const game::TownPlan& plan, const game::LevelRoute& route)
{
    const LaneGraph& graph = plan.lanes;
    game::LanePoint at = game::NearestLanePoint(graph, route.spawn);
    std::vector<RidePose> ride;
    int lane = at.lane;
    float along = at.along;
    while (lane >= 0 && int(ride.size()) < kRideFrames)
    {
        const Lane& l = graph.lanes[size_t(lane)];
        if (along > l.along.back())
        {
            along -= l.along.back();
            lane = l.next.empty() ? -1 : l.next.front();
            continue;
        }
        const Vec3 point = PointAlong(l.points, l.along, along);
        Vec3 forward = DirectionAlong(l.points, l.along, along);
        forward.y = 0.0f;
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
        const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
        ride.push_back({point - forward * 6.0f + Vec3(0.0f, 2.5f, 0.0f), Quaternion::Euler(8.0f, yaw, 0.0f)});
        along += kStepMetres;
    }
    return ride;
}

// CPU time of every thread of the process (the rasteriser's included): steadier than wall time
// on a shared machine, and the sum of what the frame costs.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

void BM_TownRideGlFrame(benchmark::State& state)
{
    setenv("LP_NUM_THREADS", "2", 0);
    Runtime runtime;
    QualitySettings::SetQualityLevel(int(state.range(0)));
    PlayerPrefs::Install(runtime);
    game::RegisterBuildList(runtime.scenes());
    PlayerPrefs::SetInt(game::kIsTutorial, 1);
    PlayerPrefs::SetInt(game::kLevel, kRideLevel);
    runtime.LoadSceneNow("Game Play");
    runtime.StepFrames(60, 1.0f / 60.0f); // traffic spawns, the cameras settle
    RenderSystem& render = runtime.Service<RenderSystem>();
    if (!render.RequireGl())
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    if (state.range(1) > 0) render.device().SetLowResolutionScale(float(state.range(1)) / 100.0f);
    render.device().SetQualityLevel(int(state.range(0)));
    const game::TownPlan plan = game::MakeTownPlan();
    const std::vector<RidePose> ride = FixedRide(plan, game::PlanLevelRoutes(plan)[kRideLevel - 1]);
    Transform* camera = GameObject::FindWithTag("MainCamera")->transform();
    auto* gl = dynamic_cast<GLRenderDevice*>(&render.device());
    render.RenderNow(); // first uploads
    gl->Finish();
    std::vector<double> milliseconds;
    double processCpuMs = 0.0;
    double drawCalls = 0.0;
    double triangles = 0.0;
    size_t frame = 0;
    for (auto _ : state)
    {
        const RidePose& pose = ride[frame++ % ride.size()];
        camera->SetPositionAndRotation(pose.position, pose.rotation);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        render.RenderNow();
        gl->Finish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        processCpuMs += ProcessCpuMs() - cpuStart;
        drawCalls += double(render.device().Stats().drawCalls);
        triangles += double(render.device().Stats().triangles);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (!milliseconds.empty())
    {
        state.counters["medianMs"] = milliseconds[milliseconds.size() / 2];
        state.counters["p99Ms"] =
            milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
        state.counters["allThreadsCpuMs"] = processCpuMs / double(milliseconds.size());
        state.counters["drawCalls"] = drawCalls / double(milliseconds.size());
        state.counters["triangles"] = triangles / double(milliseconds.size());
    }
    state.counters["rideMetres"] = double(ride.size()) * kStepMetres;
}
// lowScale: Low's resolution scale in hundredths (0: the level's own).
BENCHMARK(BM_TownRideGlFrame)
    ->Args({0, 0})
    ->Args({0, 100})
    ->Args({0, 75})
    ->Args({1, 0})
    ->Args({2, 0})
    ->ArgNames({"quality", "lowScale"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRideFrames);

} // namespace
