#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/math/Types.h"
#include "platform/ui/Affine2.h"

#include <functional>
#include <vector>

namespace eng
{
class Runtime;
class GameObject;
} // namespace eng

namespace eng::ui
{

class Canvas;
class EventSystem;
class Graphic;
class RectTransform;
class Selectable;

// One visited element of a UI walk, with what its ancestors add up to.
struct UiNode
{
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr; // null for a plain Transform between UI elements
    Canvas* canvas = nullptr;               // the root canvas being walked
    Rect rect;                              // local to the element's pivot, canvas units
    Affine2 toScreen;                       // local space to screen pixels
    float alpha = 1.0f;                     // canvas groups' alpha product
    bool blocksRaycasts = true;
    bool interactable = true;
};

// A raycast target under a screen point.
struct RaycastHit
{
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
    // The widget that receives a press here: the nearest Selectable on the graphic's object or
    // its ancestors (null when the graphic only blocks).
    Selectable* handler = nullptr;
};

// The UI's frame hook: keeps the live canvases and event systems, walks them in drawing order
// and, in the input phase, hands the frame's pointers and back key to the current event system.
class UiSystem : public EngineSystem
{
public:
    explicit UiSystem(Runtime& runtime);

    int Order() const override { return -100; } // before systems that read UI state
    void OnInputPhase() override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void MarkCanvasOrderDirty() { mOrderDirty = true; }
    // Live root canvases in drawing order (ascending sort order, then the order enabled).
    const std::vector<Canvas*>& CanvasesInDrawOrder();

    void AddEventSystem(EventSystem* system);
    void RemoveEventSystem(EventSystem* system);
    // The first live event system (null when there is none).
    EventSystem* currentEventSystem() const;

    // Visits every active element of the live canvases in drawing order (parents before
    // children, later siblings later); returning false from `visit` skips the children.
    void Walk(const std::function<bool(const UiNode&)>& visit);

    // Every raycast target under the point, the top-most first. Targets under a canvas group
    // that does not block raycasts are left out.
    void RaycastAll(const Vec2& screenPoint, std::vector<RaycastHit>& out);
    std::vector<RaycastHit> RaycastAll(const Vec2& screenPoint);
    // The top-most target (all null when nothing is there).
    RaycastHit TopmostAt(const Vec2& screenPoint);

    static Selectable* HandlerFor(GameObject* object);

    // Something drawn above every canvas that takes the pointers in its own area (the banner
    // ad's strip): a press where it answers true reaches no widget.
    void SetOverlayHitTest(std::function<bool(const Vec2&)> hitTest) { mOverlayHitTest = std::move(hitTest); }
    bool OverlayTakes(const Vec2& screenPoint) const
    {
        return mOverlayHitTest && mOverlayHitTest(screenPoint);
    }

private:
    Runtime& mRuntime;
    std::function<bool(const Vec2&)> mOverlayHitTest;
    std::vector<Canvas*> mCanvases; // in the order enabled
    std::vector<Canvas*> mSorted;
    bool mOrderDirty = true;
    std::vector<EventSystem*> mEventSystems;
    std::vector<RaycastHit> mHits; // reused per raycast
};

} // namespace eng::ui
