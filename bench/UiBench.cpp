/*
 * Times three parts of the UI on a canvas of panels and buttons: finding the topmost widget at a
 * point, routing a whole tap through the event system, and building the draw list. Each benchmark
 * constructs its own scene before its loop, then calls the UI system or event system directly, so
 * no runtime step is timed.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

using namespace eng;
using namespace eng::ui;

namespace
{

// A live scene with one canvas of 200 widgets: 20 panels of 10 labelled buttons in a grid.
struct UiScene
{
    UiScene()
    {
        runtime.scenes().AddToBuild("Bench", [](SceneBuild&) {});
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        for (int p = 0; p < 20; ++p)
        {
            GameObject* panel = GameObject::Create("Panel", root->transform());
            auto* panelRect = panel->AddComponent<RectTransform>();
            // Columns start 0.05 apart but are 0.2 wide, so neighbours in a row overlap and one
            // point can lie over several panels. Panel 7 is column 2, row 1: x from 0.1 to 0.3, y
            // from 0.25 to 0.5.
            panelRect->SetAnchors({0.05f * (p % 5), 0.25f * (p / 5)},
                                  {0.05f * (p % 5) + 0.2f, 0.25f * (p / 5) + 0.25f});
            panelRect->SetSizeDelta({0, 0});
            for (int b = 0; b < 9; ++b)
            {
                GameObject* button = GameObject::Create("Button", panel->transform());
                auto* rect = button->AddComponent<RectTransform>();
                // Nine buttons fill a 3 by 3 grid: button 5 is column 2, row 1, so x runs from 2/3
                // to 1 and y from 1/3 to 2/3.
                rect->SetAnchors({(b % 3) / 3.0f, (b / 3) / 3.0f}, {(b % 3 + 1) / 3.0f, (b / 3 + 1) / 3.0f});
                rect->SetSizeDelta({-8, -8});
                button->AddComponent<ui::Image>();
                // The listener keeps a pointer to this scene, so the scene must not be copied or
                // moved while its buttons can still be clicked.
                button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
                if (b == 0)
                {
                    GameObject* label = GameObject::Create("Label", button->transform());
                    auto* labelRect = label->AddComponent<RectTransform>();
                    labelRect->SetAnchors({0, 0}, {1, 1});
                    labelRect->SetSizeDelta({0, 0});
                    label->AddComponent<Text>()->SetText("Label");
                }
            }
        }
    }
    Runtime runtime;
    int clicks = 0;
};

void BM_UiTopmostAt200Widgets(benchmark::State& state)
{
    UiScene scene;
    UiSystem& ui = scene.runtime.Service<UiSystem>();
    float x = 0.0f;
    for (auto _ : state)
    {
        // Sweeps the point along one line in steps of 37, going back to 5 once it has passed 1270,
        // so iterations don't all repeat the same query.
        x = x > 1270.0f ? 5.0f : x + 37.0f;
        benchmark::DoNotOptimize(ui.TopmostAt({x, 200.0f}));
    }
}
BENCHMARK(BM_UiTopmostAt200Widgets);

// A tap per iteration routed by the event system: press and release in one frame (two raycasts).
void BM_UiTapRouting200Widgets(benchmark::State& state)
{
    UiScene scene;
    UiSystem& ui = scene.runtime.Service<UiSystem>();
    EventSystem* events = ui.currentEventSystem();
    InputState input;
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 1270.0f ? 5.0f : x + 37.0f;
        input.InjectPointer(1, {x, 200.0f}, PointerPhase::Began);
        input.InjectPointer(1, {x, 200.0f}, PointerPhase::Ended);
        // Both pointer phases are injected before the frame begins, so that Process sees them
        // together.
        input.BeginFrame(1.0f / 60.0f);
        events->Process(input, ui);
    }
    // A total over all iterations, so it grows with the length of the run.
    state.counters["clicks"] = static_cast<double>(scene.clicks);
}
BENCHMARK(BM_UiTapRouting200Widgets);

void BM_UiDrawList200Widgets(benchmark::State& state)
{
    UiScene scene;
    UiSystem& ui = scene.runtime.Service<UiSystem>();
    UiDrawList list;
    // Room set aside up front keeps the vector from growing inside the timed loop while the list
    // stays within 512 elements.
    list.elements.reserve(512);
    for (auto _ : state)
    {
        list.Clear();
        BuildUiDrawList(ui, nullptr, list);
        benchmark::DoNotOptimize(list.elements.data());
    }
    state.counters["elements"] = static_cast<double>(list.elements.size());
}
BENCHMARK(BM_UiDrawList200Widgets);

} // namespace
