#pragma once

#include "FrameStep.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>
#include <string>

namespace gametest
{

using ::kFrame;

// A headless runtime with the game's build list and the preference store installed as the app
// installs it, driven by taps and frames the way the automation driver drives it.
struct Game
{
    explicit Game(eng::RuntimeOptions options = {}) : runtime(std::move(options))
    {
        runtime.settings().Set("/crossPromotion/accounts/0/configFileUrl", ""); // no promotion downloads
        eng::PlayerPrefs::Install(runtime);
        game::RegisterBuildList(runtime.scenes());
    }

    // Loads a scene at once and runs the frame that activates it.
    void Open(std::string_view scene)
    {
        runtime.scenes().LoadScene(scene);
        runtime.Step(kFrame);
    }

    std::string scene() const
    {
        eng::Scene* active = const_cast<eng::Runtime&>(runtime).scenes().activeScene();
        return active == nullptr ? "" : active->name();
    }

    eng::GameObject* Object(std::string_view path) const
    {
        eng::GameObject* object = eng::FindObjectByPath(path);
        EXPECT_NE(object, nullptr) << "no object at " << path;
        return object;
    }

    template <typename T>
    T* Get(std::string_view path) const
    {
        eng::GameObject* object = Object(path);
        return object == nullptr ? nullptr : object->GetComponent<T>();
    }

    // A pointer down and up at the widget's centre, delivered in the next frame.
    void Tap(std::string_view path)
    {
        auto* rect = Get<eng::ui::RectTransform>(path);
        ASSERT_NE(rect, nullptr) << path << " is not a widget";
        eng::Vec2 at = rect->ScreenCenter();
        runtime.input().InjectPointer(1, at, eng::PointerPhase::Began);
        runtime.input().InjectPointer(1, at, eng::PointerPhase::Ended);
        runtime.Step(kFrame);
    }

    // Frames until the active scene is `name`; the real seconds it took, or -1 after `maxSeconds`.
    float SecondsUntilScene(std::string_view name, float maxSeconds)
    {
        float elapsed = 0.0f;
        while (scene() != name)
        {
            if (elapsed > maxSeconds) return -1.0f;
            runtime.Step(kFrame);
            elapsed += kFrame;
        }
        return elapsed;
    }

    void Advance(float seconds) { runtime.StepFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

    eng::Runtime runtime;
};

} // namespace gametest
