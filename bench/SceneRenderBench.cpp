// The render system's frame: walking ~500 live renderers (plus lights, a particle emitter and a
// small canvas) into a frame description and rendering it. On the null device this is the CPU
// cost of the component walk alone; on a hidden GL context (1280x720, quality 1) it is the whole
// frame including the GL work.

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eng;

namespace
{

// Each benchmark makes its own scene, and the constructor does the whole set-up outside the timed
// loop. The loops never step the runtime, so they keep rendering a scene that stands still.
struct BenchScene
{
    BenchScene()
    {
        QualitySettings::SetQualityLevel(1);
        runtime.scenes().AddToBuild("Bench", [](SceneBuild&) {});
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition(Vec3(0.0f, 6.0f, -30.0f));
        camera->transform()->SetRotation(Quaternion::Euler(12.0f, 0.0f, 0.0f));
        camera->AddComponent<Camera>()->SetFarClipPlane(300.0f);
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
        sun->AddComponent<Light>()->SetType(LightType::Directional);
        RenderSettings::SetFog(true);
        RenderSettings::SetFogStartDistance(40.0f);
        RenderSettings::SetFogEndDistance(160.0f);
        CreatePrimitive(PrimitiveType::Plane, "Ground")->transform()->SetLocalScale(Vec3(20.0f, 1.0f, 20.0f));
        // 500 objects under 25 row parents, so world matrices go through a hierarchy.
        for (int z = 0; z < 25; ++z)
        {
            GameObject* row = GameObject::Create("Row");
            row->transform()->SetPosition(Vec3(0.0f, 0.0f, float(z) * 4.0f));
            for (int x = 0; x < 20; ++x)
            {
                // Each row gets five spheres, where x + z divides by 4, and fifteen cubes: 125 and
                // 375 in all, so two kinds of mesh are mixed along every row.
                const PrimitiveType type = (x + z) % 4 == 0 ? PrimitiveType::Sphere : PrimitiveType::Cube;
                GameObject* object = CreatePrimitive(type, "Prop", row->transform());
                // The position is relative to the row, which already carries the z offset. For x =
                // 3 and z = 4 the prop sits at (-28, 1.5, 0) in a row at z = 16.
                object->transform()->SetLocalPosition(
                    Vec3(float(x - 10) * 4.0f, 0.5f + float((x + z) % 3), 0.0f));
                // No two props share a colour: red grows with x from 0.2 to 0.77 and blue falls
                // with z from 0.9 to 0.18, both staying inside 0 to 1.
                object->GetComponent<MeshRenderer>()->material().color =
                    Color{0.2f + 0.03f * float(x), 0.4f, 0.9f - 0.03f * float(z), 1.0f};
            }
        }
        for (int i = 0; i < 12; ++i)
        {
            GameObject* lamp = GameObject::Create("Lamp");
            // Four columns 10 apart and three rows 30 apart: lamp 6 lands at x = 5, z = 30.
            lamp->transform()->SetPosition(Vec3(float(i % 4) * 10.0f - 15.0f, 3.0f, float(i / 4) * 30.0f));
            Light* light = lamp->AddComponent<Light>();
            light->SetColor(Color{1.0f, 0.6f, 0.2f, 1.0f});
        }
        ParticleSystem* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        smoke->SetRate(100.0f);
        smoke->SetStartLifetime(2.0f);
        // 120 frames of 1/60 s make 2 s, one whole particle lifetime, so births and deaths balance
        // at about 100 * 2 = 200 particles.
        runtime.StepFrames(120, 1.0f / 60.0f); // particles reach their steady count
    }

    Runtime runtime;
    // Bound from runtime, so it must stay declared after it: members are initialised in order of
    // declaration.
    RenderSystem& render = runtime.Service<RenderSystem>();
};

void BM_SceneFrameBuild(benchmark::State& state)
{
    BenchScene scene;
    // Kept outside the loop so that constructing and freeing it isn't timed; the counters read
    // what the last build left in it.
    RenderFrame frame;
    for (auto _ : state)
    {
        scene.render.BuildFrame(frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = double(frame.items.size());
    state.counters["particles"] = double(frame.particles.size());
}
BENCHMARK(BM_SceneFrameBuild)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameNullDevice(benchmark::State& state)
{
    BenchScene scene;
    for (auto _ : state)
        scene.render.RenderNow();
    state.counters["items"] = double(scene.render.lastFrame().items.size());
}
BENCHMARK(BM_SceneFrameNullDevice)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameGlOffscreen(benchmark::State& state)
{
    BenchScene scene;
    // Has to succeed before the device is fetched as a GL one below; without a context the run is
    // reported as skipped.
    if (!scene.render.RequireGl())
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    auto* gl = dynamic_cast<GLRenderDevice*>(&scene.render.device());
    for (auto _ : state)
    {
        scene.render.RenderNow();
        // Waits for the GL work, which would otherwise be able to run on past the end of the
        // timing.
        gl->Finish();
    }
    state.counters["items"] = double(scene.render.lastFrame().items.size());
    state.counters["drawCalls"] = double(scene.render.device().Stats().drawCalls);
}
BENCHMARK(BM_SceneFrameGlOffscreen)->Unit(benchmark::kMillisecond);

} // namespace
