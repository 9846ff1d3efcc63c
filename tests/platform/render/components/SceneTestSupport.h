/*
 * Sets up a runtime with one empty scene loaded, so a render test can add cameras, lights and
 * boxes at once and look at the frame they give. The constructor starts the render service, then
 * registers, loads and steps the scene. A test creates objects through the Make helpers and calls
 * Frame or StepSeconds, which advance the runtime first and then draw. Object creation takes no
 * runtime argument, so the fixture must exist before a test creates anything.
 */
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace scenetest
{

using namespace eng;

// A live one-scene runtime at a small screen size, with helpers for the usual scene parts.
struct SceneFixture
{
    // Options is static because it runs in the initialiser list, before the runtime member exists.
    explicit SceneFixture(int width = 320, int height = 180)
        : runtime(Options(width, height))
    {
        QualitySettings::SetQualityLevel(1);
        runtime.Service<RenderSystem>(); // as the app does at start-up
        runtime.scenes().AddToBuild("Test", [](SceneBuild&) {});
        runtime.scenes().LoadScene(0);
        // A step of zero seconds runs the loop once after the load without moving game time.
        runtime.Step(0.0f);
    }

    static RuntimeOptions Options(int width, int height)
    {
        RuntimeOptions options;
        options.width = width;
        options.height = height;
        return options;
    }

    RenderSystem& render() { return runtime.Service<RenderSystem>(); }
    // Gives null when the render device is of another type, so check the result before use.
    NullRenderDevice* nullDevice() { return dynamic_cast<NullRenderDevice*>(&render().device()); }
    // Without a window the loop draws nothing, so each helper renders the frame it ends on, as a
    // screenshot would.
    void Frame(float dt = 1.0f / 60.0f)
    {
        runtime.Step(dt);
        render().RenderNow();
    }
    void StepSeconds(float seconds)
    {
        // Rounds to the nearest whole frame: 0.51 seconds gives 30.6 + 0.5, cut to 31 frames. Only
        // the last frame is drawn.
        runtime.StepFrames(int(seconds * 60.0f + 0.5f), 1.0f / 60.0f);
        render().RenderNow();
    }

    Camera* MakeCamera(const char* name = "Main Camera", Vec3 position = Vec3(0.0f), bool tagged = true)
    {
        GameObject* object = GameObject::Create(name);
        if (tagged) object->SetTag("MainCamera");
        object->transform()->SetPosition(position);
        return object->AddComponent<Camera>();
    }

    Light* MakeLight(const char* name, LightType type, float intensity, Vec3 position = Vec3(0.0f))
    {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        Light* light = object->AddComponent<Light>();
        light->SetType(type);
        light->SetIntensity(intensity);
        return light;
    }

    MeshRenderer* MakeBox(const char* name, Vec3 position, Vec3 scale, Color color, bool unlit = false)
    {
        GameObject* object = CreatePrimitive(PrimitiveType::Cube, name);
        object->transform()->SetPosition(position);
        object->transform()->SetLocalScale(scale);
        MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
        renderer->material().color = color;
        renderer->material().unlit = unlit;
        return renderer;
    }

    Runtime runtime;
};

} // namespace scenetest
