// A GL frame of a large static scene: 3000 boxes spread over 2 km round a camera near the
// ground, a shadowing sun, on a hidden 1280x720 context at each quality level. llvmpipe runs
// on LP_NUM_THREADS threads (2 unless the environment says otherwise). Median and p99 frame
// times are counters, from the wall time of each frame including the GL work.

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

using namespace eng;

namespace
{

RuntimeOptions WideScreen()
{
    RuntimeOptions options;
    options.width = 1280;
    options.height = 720;
    return options;
}

struct SpreadScene
{
    explicit SpreadScene(int quality) : runtime(WideScreen())
    {
        QualitySettings::SetQualityLevel(quality);
        runtime.scenes().AddToBuild("Spread", [](SceneBuild&) {});
        runtime.scenes().LoadScene(0);
        // Finishes loading the empty scene first; the objects below are then created directly
        // instead of in a build callback.
        runtime.Step(0.0f);
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition(Vec3(0.0f, 2.0f, 0.0f));
        camera->transform()->SetRotation(Quaternion::Euler(5.0f, 30.0f, 0.0f));
        // Boxes are centred at most 1000 from the origin along x and z, so the farthest corner is
        // about 1414 away and the far plane at 1500 cuts none of them off.
        camera->AddComponent<Camera>()->SetFarClipPlane(1500.0f);
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
        sun->AddComponent<Light>()->SetType(LightType::Directional);
        CreatePrimitive(PrimitiveType::Plane, "Ground")
            ->transform()
            ->SetLocalScale(Vec3(200.0f, 1.0f, 200.0f));
        // A fixed seed repeats the same layout for each quality level, so their times can be
        // compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-1000.0f, 1000.0f);
        std::uniform_real_distribution<float> size(1.0f, 6.0f);
        for (int i = 0; i < 3000; ++i)
        {
            GameObject* box = CreatePrimitive(PrimitiveType::Cube, "Box");
            // Drawn once because it is used twice: a cube of height 4 is centred at y = 2 and so
            // stands on y = 0.
            const float height = size(random);
            box->transform()->SetPosition(Vec3(across(random), height * 0.5f, across(random)));
            box->transform()->SetLocalScale(Vec3(size(random), height, size(random)));
        }
    }

    Runtime runtime;
    // Must stay declared after runtime: members are initialised in declaration order, and this one
    // is fetched from it.
    RenderSystem& render = runtime.Service<RenderSystem>();
};

void BM_SpreadSceneGlFrame(benchmark::State& state)
{
    // Set before the GL context is needed, since llvmpipe reads it when it starts. The final 0
    // keeps a value already in the environment.
    setenv("LP_NUM_THREADS", "2", 0);
    SpreadScene scene(int(state.range(0)));
    if (!scene.render.RequireGl())
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    auto* gl = dynamic_cast<GLRenderDevice*>(&scene.render.device());
    scene.render.RenderNow(); // first uploads
    // Waits for the uploads to complete, so their cost does not run into the first timed frame.
    gl->Finish();
    std::vector<double> milliseconds;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scene.render.RenderNow();
        // GL may queue work and return early; without this wait the time would cover little more
        // than submitting the frame.
        gl->Finish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (!milliseconds.empty())
    {
        // With 40 sorted samples the median is index 20, the upper of the middle two, and the p99
        // index is 40 * 99 / 100 = 39, the slowest frame.
        state.counters["medianMs"] = milliseconds[milliseconds.size() / 2];
        state.counters["p99Ms"] =
            milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    }
    state.counters["drawCalls"] = double(scene.render.device().Stats().drawCalls);
    state.counters["items"] = double(scene.render.lastFrame().items.size());
}
// The fixed iteration count gives each quality level the same number of samples, whatever a frame
// costs.
BENCHMARK(BM_SpreadSceneGlFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace
