// Frame cost of the GL renderer through a headless context: a scene of ~500 boxes at 1280×720
// for each quality level, and a UI canvas of 200 quads and 50 text runs. Real time includes
// waiting for the GL work (glFinish); "submit_ms" is the CPU time spent building and issuing the
// frame, before the wait. A headless run's frame after a screenshot has been taken shows what the
// game loop pays for frames nobody looks at ("frames_drawn" counts the frames the GL device drew).

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderDevice.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace eng;

namespace
{

Window* BenchWindow()
{
    static std::unique_ptr<Window> window = []
    {
        WindowOptions options;
        options.headless = true;
        std::string error;
        return Window::Create(options, &error);
    }();
    return window.get();
}

void FillScene(GLRenderDevice& device, RenderFrame& frame)
{
    const MeshHandle box = device.CreateMesh(Primitives::Box());
    const MeshHandle ground = device.CreateMesh(Primitives::Plane(200, 200, 10, 10));
    frame.camera.position = Vec3(0, 6, -30);
    frame.camera.rotation = Quaternion::Euler(12, 0, 0);
    frame.camera.farClip = 300.0f;
    frame.fog.enabled = true;
    frame.fog.start = 40.0f;
    frame.fog.end = 160.0f;
    DrawItem floor;
    floor.mesh = ground;
    floor.material.color = Color{0.3f, 0.6f, 0.3f, 1};
    frame.items.push_back(floor);
    for (int z = 0; z < 25; ++z)
    {
        for (int x = 0; x < 20; ++x)
        {
            DrawItem item;
            item.mesh = box;
            const Vec3 position(float(x - 10) * 4.0f, 0.5f + float((x + z) % 3), float(z) * 4.0f);
            item.model = glm::translate(Mat4(1.0f), position);
            item.material.color = Color{0.2f + 0.03f * float(x), 0.4f, 0.9f - 0.03f * float(z), 1};
            frame.items.push_back(item);
        }
    }
    for (int i = 0; i < 4; ++i)
        frame.pointLights.push_back(
            PointLightDesc{{float(i * 8 - 12), 1.0f, 5.0f}, {1, 0.2f, 0.1f, 1}, 2.0f, 8.0f});
    for (int i = 0; i < 300; ++i)
        frame.particles.push_back(
            ParticleDesc{{float(i % 30) * 0.5f - 7.0f, 0.5f + float(i / 30) * 0.3f, 2.0f},
                         0.6f,
                         0.0f,
                         {0.8f, 0.8f, 0.8f, 0.5f},
                         {},
                         false});
}

void RunFrames(benchmark::State& state, GLRenderDevice& device, const RenderFrame& frame)
{
    device.Render(frame); // warm-up: targets, glyphs, shader state
    device.Finish();
    double submitted = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        device.Render(frame);
        submitted +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        device.Finish();
    }
    state.counters["submit_ms"] = benchmark::Counter(submitted / double(state.iterations()));
    state.counters["draw_calls"] = double(device.Stats().drawCalls);
}

void BM_SceneFrame(benchmark::State& state)
{
    if (!BenchWindow())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto device = GLRenderDevice::Create(1280, 720);
    device->SetPresentToWindow(false);
    device->SetQualityLevel(int(state.range(0)));
    RenderFrame frame;
    FillScene(*device, frame);
    RunFrames(state, *device, frame);
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiCanvas(benchmark::State& state)
{
    if (!BenchWindow())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto device = GLRenderDevice::Create(1280, 720);
    device->SetPresentToWindow(false);
    // Arg 0: panel and star as two textures (batches break at every switch); arg 1: both packed
    // in one atlas, as the UI kit is meant to use them.
    const bool packed = state.range(0) != 0;
    const SpriteImage panel = SpriteFactory::RoundedPanel();
    const SpriteImage starSprite = SpriteFactory::Star();
    SpriteAtlas atlas;
    atlas.Build({panel, starSprite});
    const TextureHandle atlasTexture = device->CreateTexture(atlas.GetImage());
    const TextureHandle panelTexture = packed ? atlasTexture : device->CreateTexture(panel.image);
    const TextureHandle star = packed ? atlasTexture : device->CreateTexture(starSprite.image);
    const Vec2 atlasSize(float(atlas.GetImage().width), float(atlas.GetImage().height));
    RenderFrame frame;
    frame.hasCamera = false;
    for (int i = 0; i < 200; ++i)
    {
        UiQuad quad;
        quad.rect = Rect{float(i % 20) * 60.0f, float(i / 20) * 60.0f, 56.0f, 56.0f};
        quad.texture = i % 2 ? panelTexture : star;
        if (packed) quad.uv = atlas.Find(i % 2 ? "panel" : "star")->uv;
        if (i % 2)
        {
            quad.sliceBorder = panel.border;
            quad.textureSize = packed ? atlasSize : Vec2(64.0f);
        }
        if (i % 7 == 0)
        {
            quad.fillMethod = UiFillMethod::Radial360;
            quad.fillAmount = 0.6f;
        }
        quad.rotation = float(i % 4) * 10.0f;
        quad.pivot = quad.rect.center();
        frame.ui.Add(quad);
    }
    for (int i = 0; i < 50; ++i)
    {
        UiText text;
        text.text = i % 3 ? "Level " + std::to_string(i) + " completed" : "Скорость 120 км/ч";
        text.fontSize = 24.0f + float(i % 4) * 6.0f;
        text.rect = Rect{float(i % 5) * 250.0f, float(i / 5) * 70.0f, 240.0f, 60.0f};
        text.alignH = TextAlignH::Center;
        text.alignV = TextAlignV::Middle;
        text.bestFit = i % 5 == 0;
        frame.ui.Add(text);
    }
    RunFrames(state, *device, frame);
}
BENCHMARK(BM_UiCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A headless run (no window) at 1280x720: a camera over 200 boxes. One screenshot asks for the
// GL device; the frames the game steps after it are timed.
void BM_HeadlessFrameAfterScreenshot(benchmark::State& state)
{
    Log::SetEchoToStderr(false);
    QualitySettings::SetQualityLevel(1);
    RuntimeOptions options;
    options.width = 1280;
    options.height = 720;
    Runtime runtime(options);
    RenderSystem& render = runtime.Service<RenderSystem>();
    runtime.scenes().AddToBuild("Bench", [](SceneBuild&) {});
    runtime.scenes().LoadScene(0);
    runtime.Step(0.0f);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition(Vec3(0.0f, 6.0f, -30.0f));
    camera->AddComponent<Camera>();
    for (int i = 0; i < 200; ++i)
        CreatePrimitive(PrimitiveType::Cube, "Box")
            ->transform()
            ->SetPosition(Vec3(float(i % 20 - 10) * 3.0f, 0.5f, float(i / 20) * 3.0f));
    if (!render.RequireGl())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    render.RenderNow(); // the screenshot
    for (int i = 0; i < 10; ++i)
        runtime.Step(1.0f / 60.0f);
    for (auto _ : state)
        runtime.Step(1.0f / 60.0f);
    state.counters["frames_drawn"] = double(render.framesDrawn());
}
BENCHMARK(BM_HeadlessFrameAfterScreenshot)->Unit(benchmark::kMicrosecond);

} // namespace
