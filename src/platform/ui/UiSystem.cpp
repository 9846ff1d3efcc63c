/*
 * Keeps the registered canvases and event systems and answers what lies where on screen. Walk is
 * the core: it goes through the root canvases in drawing order and down their children, handing
 * the visitor a node that carries rect, transform and group state from its parent. Raycasts run on
 * Walk, turn its order round and then look up the widget that handles each hit. Changes to the
 * canvases only mark the order dirty, and the next request for it sorts again.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace eng::ui
{

UiSystem::UiSystem(Runtime& runtime) : mRuntime(runtime) {}

void UiSystem::AddCanvas(Canvas* canvas)
{
    if (std::find(mCanvases.begin(), mCanvases.end(), canvas) == mCanvases.end()) mCanvases.push_back(canvas);
    mOrderDirty = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas)
{
    std::erase(mCanvases, canvas);
    mOrderDirty = true;
}

// The reference is to mSorted, which the first call after a change rewrites, so it must not be
// held across canvas changes. Sorting a copy leaves mCanvases in the order enabled.
const std::vector<Canvas*>& UiSystem::CanvasesInDrawOrder()
{
    if (mOrderDirty)
    {
        mSorted = mCanvases;
        // Stability makes equal sort orders keep the order enabled: orders 1, 0, 1 for A, B, C
        // give B, A, C.
        std::stable_sort(mSorted.begin(), mSorted.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
        mOrderDirty = false;
    }
    return mSorted;
}

void UiSystem::AddEventSystem(EventSystem* system)
{
    if (std::find(mEventSystems.begin(), mEventSystems.end(), system) == mEventSystems.end())
        mEventSystems.push_back(system);
}

void UiSystem::RemoveEventSystem(EventSystem* system)
{
    std::erase(mEventSystems, system);
}

// Inactive systems are passed over but stay registered, so disabling the first lets the next one
// take over.
EventSystem* UiSystem::currentEventSystem() const
{
    for (EventSystem* system : mEventSystems)
    {
        if (system->isActiveAndEnabled()) return system;
    }
    return nullptr;
}

void UiSystem::OnInputPhase()
{
    if (EventSystem* system = currentEventSystem()) system->Process(mRuntime.input(), *this);
}

namespace
{
// Groups multiply downwards: a 0.5 group under a 0.5 parent gives 0.25, or 0.5 when it ignores
// parent groups. The flags can only be switched off, unless that reset comes first.
void ApplyGroup(const CanvasGroup& group, UiNode& node)
{
    if (!group.enabled()) return;
    if (group.ignoreParentGroups())
    {
        node.alpha = 1.0f;
        node.interactable = true;
        node.blocksRaycasts = true;
    }
    node.alpha *= group.alpha();
    node.interactable = node.interactable && group.interactable();
    node.blocksRaycasts = node.blocksRaycasts && group.blocksRaycasts();
}

void WalkChildren(const UiNode& parent, const std::function<bool(const UiNode&)>& visit)
{
    for (Transform* child : parent.object->transform()->children())
    {
        GameObject* object = child->gameObject();
        if (!object->activeSelf()) continue;
        // The copy carries the parent's canvas, alpha and flags down; the fields that belong to
        // the child are replaced below.
        UiNode node = parent;
        node.object = object;
        node.rectTransform = nullptr;
        bool hidden = false;
        // One pass over the components finds everything the walk needs.
        for (const auto& component : object->components())
        {
            Component* c = component.get();
            if (!c->IsAlive()) continue;
            if (auto* rect = dynamic_cast<RectTransform*>(c))
                node.rectTransform = rect;
            else if (auto* group = dynamic_cast<CanvasGroup*>(c))
                ApplyGroup(*group, node);
            else if (auto* nested = dynamic_cast<Canvas*>(c))
                hidden = hidden || !nested->enabled(); // a disabled nested canvas hides its branch
        }
        if (hidden) continue;
        // A plain Transform gets a default Rect, and its own children are laid out against that,
        // not against the grandparent's rect.
        node.rect = node.rectTransform != nullptr ? node.rectTransform->LayoutIn(parent.rect) : Rect{};
        node.toScreen = parent.toScreen * RectTransform::LocalToParent(*child);
        if (visit(node)) WalkChildren(node, visit);
    }
}
} // namespace

void UiSystem::Walk(const std::function<bool(const UiNode&)>& visit)
{
    for (Canvas* canvas : CanvasesInDrawOrder())
    {
        // Nested canvases are skipped here because the walk reaches them through their root's
        // children; they would be visited twice otherwise.
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        UiNode node;
        node.object = canvas->gameObject();
        node.canvas = canvas;
        node.rectTransform = node.object->GetComponent<RectTransform>();
        Vec2 size = canvas->canvasSize();
        Vec2 pivot = node.rectTransform != nullptr ? node.rectTransform->pivot() : Vec2(0.5f);
        // The rect is placed around the pivot and the transform shifts it back before scaling.
        // With size 1920×1080, pivot 0.5 and scale 0.5, the rect starts at (-960, -540) and the
        // local origin lands at (480, 270) on screen.
        node.rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        node.toScreen = Affine2::Scale(canvas->scaleFactor()) * Affine2::Translation(pivot * size);
        // Groups above the canvas still count.
        CanvasGroup::Effect above = CanvasGroup::EffectOn(node.object);
        node.alpha = above.alpha;
        node.interactable = above.interactable;
        node.blocksRaycasts = above.blocksRaycasts;
        if (visit(node)) WalkChildren(node, visit);
    }
}

// A disabled or dead Selectable does not end the search, so an enabled one further up can still
// take the press.
Selectable* UiSystem::HandlerFor(GameObject* object)
{
    for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent())
    {
        for (const auto& component : t->gameObject()->components())
        {
            auto* selectable = dynamic_cast<Selectable*>(component.get());
            if (selectable != nullptr && selectable->IsAlive() && selectable->enabled()) return selectable;
        }
    }
    return nullptr;
}

void UiSystem::RaycastAll(const Vec2& screenPoint, std::vector<RaycastHit>& out)
{
    out.clear();
    Walk(
        [&](const UiNode& node)
        {
            // A group below may ignore this one and block again, so the children are still walked.
            if (!node.blocksRaycasts) return true;
            for (const auto& component : node.object->components())
            {
                auto* graphic = dynamic_cast<Graphic*>(component.get());
                if (graphic == nullptr || !graphic->IsAlive() || !graphic->enabled() ||
                    !graphic->raycastTarget())
                    continue;
                Affine2 inverse;
                // A transform with no inverse, such as one scaled to zero, covers no area to hit.
                if (!node.toScreen.Inverse(inverse)) continue;
                if (!node.rect.Contains(inverse.Apply(screenPoint))) continue;
                out.push_back({graphic, node.object, nullptr});
                // One hit per object is enough, even if it has several graphics.
                break;
            }
            return true;
        });
    // Walk gives drawing order, where the last drawn is on top, so reversing puts the top-most hit
    // first.
    std::reverse(out.begin(), out.end());
    for (RaycastHit& hit : out)
        hit.handler = HandlerFor(hit.object);
}

std::vector<RaycastHit> UiSystem::RaycastAll(const Vec2& screenPoint)
{
    std::vector<RaycastHit> hits;
    RaycastAll(screenPoint, hits);
    return hits;
}

RaycastHit UiSystem::TopmostAt(const Vec2& screenPoint)
{
    RaycastAll(screenPoint, mHits);
    return mHits.empty() ? RaycastHit{} : mHits.front();
}

} // namespace eng::ui
