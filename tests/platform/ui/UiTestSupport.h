#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include "platform/engine/EngineTestSupport.h"

namespace uitest
{

using namespace eng;
using namespace eng::ui;
// The UI's own image and hit, not the engine's pixel image or physics hit of the same names.
using eng::ui::Image;
using eng::ui::RaycastHit;

// A live scene at the headless 1280x720 with helpers to lay out widgets and press them.
struct UiFixture : enginetest::RuntimeFixture
{
    Canvas* MakeCanvas(const char* name = "Canvas", int sortOrder = 0)
    {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        Canvas* canvas = object->AddComponent<Canvas>();
        canvas->SetSortOrder(sortOrder);
        return canvas;
    }

    // A rect under `parent` with the given anchors, pivot, size and anchored position.
    RectTransform* MakeRect(const char* name, Component* parent, Vec2 anchorMin, Vec2 anchorMax,
                            Vec2 sizeDelta, Vec2 position, Vec2 pivot = Vec2(0.5f))
    {
        GameObject* object = GameObject::Create(name, parent->transform());
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->SetPivot(pivot);
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    // A centred button of the given size with an image as its target graphic.
    Button* MakeButton(const char* name, Component* parent, Vec2 size, Vec2 position = Vec2(0.0f))
    {
        RectTransform* rect = MakeRect(name, parent, Vec2(0.5f), Vec2(0.5f), size, position);
        rect->gameObject()->AddComponent<Image>();
        return rect->gameObject()->AddComponent<Button>();
    }

    EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    void Frame() { runtime.Step(1.0f / 60.0f); }
    void Down(Vec2 at, int id = 1) { runtime.input().InjectPointer(id, at, PointerPhase::Began); }
    void Move(Vec2 at, int id = 1) { runtime.input().InjectPointer(id, at, PointerPhase::Moved); }
    void Up(Vec2 at, int id = 1) { runtime.input().InjectPointer(id, at, PointerPhase::Ended); }
    // A press and release, each in its own frame.
    void Click(Vec2 at)
    {
        Down(at);
        Frame();
        Up(at);
        Frame();
    }
    static Vec2 CenterOf(Component* widget) { return widget->GetComponent<RectTransform>()->ScreenCenter(); }

    UiSystem& ui() { return runtime.Service<UiSystem>(); }
};

} // namespace uitest
