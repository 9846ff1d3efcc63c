/*
 * Places an element inside its parent's rectangle and maps it to canvas units and screen pixels.
 * Sizes are worked out on demand by climbing the parents, while positions live in the Transform
 * and are brought in step with anchoredPosition by Sync. Setters that move the anchor reference
 * sync before and after their change, so a pending Transform write is read against the old layout
 * first. Corners, bounds and hit tests all build on rect() and the LocalToCanvas or LocalToScreen
 * maps. The const getters may write the Transform too, which is why the sync state is mutable.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace eng::ui
{

namespace
{
// The canvas that drives this object's rect, when it is a root canvas.
const Canvas* DrivingCanvas(const GameObject* object)
{
    // A nested canvas yields null here and is laid out by its anchors like an ordinary element.
    const Canvas* canvas = object->GetComponent<Canvas>();
    return canvas != nullptr && canvas->isRootCanvas() ? canvas : nullptr;
}
} // namespace

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const
{
    // The reference lies inside the anchor span at the pivot's fraction of it. With a parent rect
    // from x -100 to 100, anchors 0 to 1 and pivot 0.25, the fraction is 0.25 and the reference is
    // -100 + 200 * 0.25 = -50.
    Vec2 fraction = mAnchorMin + (mAnchorMax - mAnchorMin) * mPivot;
    return parentRect.min() + parentRect.size() * fraction;
}

Rect RectTransform::OwnRect(const Rect& parentRect) const
{
    Vec2 size;
    // A root canvas takes its size from the canvas and ignores its anchors and size delta.
    // Otherwise a 200 wide parent with anchors 0 to 1 and a delta of -20 gives 200 * 1 - 20 = 180.
    if (const Canvas* canvas = DrivingCanvas(gameObject()))
        size = canvas->canvasSize();
    else
        size = parentRect.size() * (mAnchorMax - mAnchorMin) + mSizeDelta;
    // Local space has its origin at the pivot, so a width of 180 with pivot 0.5 starts at x = -90.
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRect() const
{
    // Each call climbs through rect() of the parents until one has no RectTransform, so the cost
    // grows with depth; LayoutIn avoids this when the parent rect is already known.
    Transform* parent = const_cast<RectTransform*>(this)->transform()->parent();
    if (parent == nullptr) return Rect{};
    if (const RectTransform* parentRect = parent->GetComponent<RectTransform>()) return parentRect->rect();
    // A plain Transform between UI elements acts as a point at its position.
    return Rect{};
}

void RectTransform::SyncWith(const Rect& parentRect) const
{
    if (DrivingCanvas(gameObject()) != nullptr) return; // a root canvas is placed by the screen
    Follow(parentRect);
}

void RectTransform::Follow(const Rect& parentRect) const
{
    Transform* t = const_cast<RectTransform*>(this)->transform();
    // Two cases meet here. If the Transform was moved since the last sync, its position is turned
    // into a new anchoredPosition. If not, anchoredPosition is kept and the Transform follows the
    // reference: with both anchors at 1 and an offset of -10, a reference moving from 100 to 150
    // takes local x from 90 to 140.
    Vec3 local = t->localPosition();
    Vec2 reference = AnchorReference(parentRect);
    // A write to the Transform since the last sync (a script, a tween, a re-parent) wins.
    if (!mSynced || local.x != mWrittenLocal.x || local.y != mWrittenLocal.y)
    {
        mAnchoredPosition = Vec2(local.x, local.y) - reference;
        mSynced = true;
    }
    Vec2 wanted = reference + mAnchoredPosition;
    // Writing only on a difference avoids needless Transform updates, and z is passed through
    // because layout governs x and y alone.
    if (wanted.x != local.x || wanted.y != local.y) t->SetLocalPosition(Vec3(wanted.x, wanted.y, local.z));
    // Must record the position just set, or the next sync would take it for an outside write and
    // recompute the offset.
    mWrittenLocal = wanted;
}

void RectTransform::Sync() const
{
    SyncWith(ParentRect());
}

Rect RectTransform::LayoutIn(const Rect& parentRect) const
{
    // Laid out inside a parent rect, so never a root canvas: the canvas look-ups are skipped.
    Follow(parentRect);
    // Same formula as the non-canvas branch of OwnRect; the two have to stay equal or drawing and
    // hit tests would disagree on the size.
    Vec2 size = parentRect.size() * (mAnchorMax - mAnchorMin) + mSizeDelta;
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchoredPosition() const
{
    Sync();
    return mAnchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vec2& position)
{
    // The first sync marks any earlier Transform write as consumed; without it the second sync
    // would see that write and overwrite the new value. On a root canvas both syncs do nothing and
    // the value is just stored.
    Sync();
    mAnchoredPosition = position;
    Sync();
}

void RectTransform::SetAnchorMin(const Vec2& anchor)
{
    SetAnchors(anchor, mAnchorMax);
}

void RectTransform::SetAnchorMax(const Vec2& anchor)
{
    SetAnchors(mAnchorMin, anchor);
}

void RectTransform::SetAnchors(const Vec2& min, const Vec2& max)
{
    // Absorbs a pending Transform write while the old anchors still define the reference. The sync
    // after the change then keeps anchoredPosition and moves localPosition.
    Sync();
    mAnchorMin = min;
    mAnchorMax = max;
    Sync();
}

void RectTransform::SetPivot(const Vec2& pivot)
{
    // The pivot feeds the anchor reference whenever the anchors are apart, so it needs the same
    // sync on both sides as the anchors.
    Sync();
    mPivot = pivot;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    // An axis outside 0 and 1 is clamped to the nearer one. For a 200 wide parent with anchors 0
    // to 0.5 the span is 100, so a size of 150 stores a delta of 50. No sync is needed, as the
    // size plays no part in the anchor reference.
    int i = std::clamp(axis, 0, 1);
    Rect parent = ParentRect();
    float span = (i == 0 ? parent.width : parent.height) * (mAnchorMax[i] - mAnchorMin[i]);
    mSizeDelta[i] = size - span;
}

Rect RectTransform::rect() const
{
    return OwnRect(ParentRect());
}

Affine2 RectTransform::LocalToParent(const Transform& transform)
{
    const Quat& q = transform.localRotation();
    const Vec3& s = transform.localScale();
    // The rotated unit axes lose their z, so a tilt out of the plane shows as foreshortening. A
    // quarter turn about Z with x scale 2 sends the local x axis to (0, 2).
    Vec3 ax = q * Vec3(1.0f, 0.0f, 0.0f);
    Vec3 ay = q * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3& p = transform.localPosition();
    return {Vec2(ax.x, ax.y) * s.x, Vec2(ay.x, ay.y) * s.y, Vec2(p.x, p.y)};
}

namespace
{
Affine2 CanvasMapOf(const Transform* t)
{
    const GameObject* object = t->gameObject();
    if (const Canvas* canvas = DrivingCanvas(object))
    {
        const RectTransform* rt = object->GetComponent<RectTransform>();
        Vec2 pivot = rt != nullptr ? rt->pivot() : Vec2(0.5f);
        // Ends the recursion and moves the origin from the canvas's pivot to its bottom-left
        // corner: a 1000 by 600 canvas with pivot 0.5 shifts by (500, 300). The canvas's own
        // Transform pose is left out.
        return Affine2::Translation(pivot * canvas->canvasSize());
    }
    // Called for its side effect: localPosition must be in step before LocalToParent reads it, or
    // a changed anchor or parent size would show at the old place.
    if (const RectTransform* rt = object->GetComponent<RectTransform>()) rt->anchoredPosition(); // sync
    Affine2 local = RectTransform::LocalToParent(*t);
    if (t->parent() == nullptr) return local;
    // The parent's map is applied after the local one, so points go from the element outwards,
    // level by level.
    return CanvasMapOf(t->parent()) * local;
}
} // namespace

Affine2 RectTransform::LocalToCanvas() const
{
    return CanvasMapOf(const_cast<RectTransform*>(this)->transform());
}

Affine2 RectTransform::LocalToScreen() const
{
    const Canvas* canvas = rootCanvas();
    float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    // The scale stands on the left because it acts last, on canvas units. Outside any canvas it is
    // 1 and units count as pixels.
    return Affine2::Scale(scale) * LocalToCanvas();
}

namespace
{
std::array<Vec2, 4> CornersOf(const Rect& r, const Affine2& map)
{
    // The order is fixed in local space; after a half turn the first corner is the one at the top
    // right on screen.
    return {map.Apply({r.xMin(), r.yMin()}), map.Apply({r.xMin(), r.yMax()}), map.Apply({r.xMax(), r.yMax()}),
            map.Apply({r.xMax(), r.yMin()})};
}
Rect Bounds(const std::array<Vec2, 4>& corners)
{
    // Starting from a real corner rather than zero keeps the origin out of the bounds. A 100 by
    // 100 square turned by 45 degrees gets bounds about 141 wide.
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2& c : corners)
    {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}
} // namespace

std::array<Vec2, 4> RectTransform::CanvasCorners() const
{
    return CornersOf(rect(), LocalToCanvas());
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const
{
    return CornersOf(rect(), LocalToScreen());
}

Rect RectTransform::CanvasRect() const
{
    return Bounds(CanvasCorners());
}

Rect RectTransform::ScreenRect() const
{
    return Bounds(ScreenCorners());
}

Vec2 RectTransform::ScreenCenter() const
{
    return LocalToScreen().Apply(rect().center());
}

bool RectTransform::ScreenToLocal(const Vec2& screenPoint, Vec2& local) const
{
    Affine2 inverse;
    // On failure the output argument is left untouched, so callers must check the result before
    // reading it.
    if (!LocalToScreen().Inverse(inverse)) return false;
    local = inverse.Apply(screenPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screenPoint) const
{
    Vec2 local;
    // Testing in local space keeps the hit area exact for a rotated element, where ScreenRect
    // would also take in the empty corners.
    return ScreenToLocal(screenPoint, local) && rect().Contains(local);
}

Canvas* RectTransform::rootCanvas() const
{
    Canvas* found = nullptr;
    for (const Transform* t = const_cast<RectTransform*>(this)->transform(); t != nullptr; t = t->parent())
    {
        // The search goes on to the top and keeps the last hit, so the outermost canvas wins over
        // nested ones.
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>()) found = canvas;
    }
    return found;
}

void RectTransform::Bind(Binder<RectTransform>& b)
{
    // Writes pass through the setters to get their syncs; rect and screenRect are computed, so
    // they have no setter.
    b.Property<Vec2>(
         "anchorMin", [](const RectTransform& r) { return r.anchorMin(); },
         [](RectTransform& r, const Vec2& v) { r.SetAnchorMin(v); })
        .Property<Vec2>(
            "anchorMax", [](const RectTransform& r) { return r.anchorMax(); },
            [](RectTransform& r, const Vec2& v) { r.SetAnchorMax(v); })
        .Property<Vec2>(
            "pivot", [](const RectTransform& r) { return r.pivot(); },
            [](RectTransform& r, const Vec2& v) { r.SetPivot(v); })
        .Property<Vec2>(
            "sizeDelta", [](const RectTransform& r) { return r.sizeDelta(); },
            [](RectTransform& r, const Vec2& v) { r.SetSizeDelta(v); })
        .Property<Vec2>(
            "anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
            [](RectTransform& r, const Vec2& v) { r.SetAnchoredPosition(v); })
        .Property<Rect>("rect", [](const RectTransform& r) { return r.rect(); })
        .Property<Rect>("screenRect", [](const RectTransform& r) { return r.ScreenRect(); });
}

REGISTER_CLASS(RectTransform, void);

} // namespace eng::ui
