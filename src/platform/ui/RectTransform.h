#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"
#include "platform/ui/Affine2.h"

#include <array>

namespace eng
{
class Transform;
}

namespace eng::ui
{

class Canvas;

// The layout of a UI element inside its parent's rectangle. Units are canvas units (reference
// pixels); y is up. The element's Transform carries its pose: localPosition is the element's
// pivot relative to the parent's pivot, and its rotation (about Z, counter-clockwise) and
// scale apply about the pivot. anchoredPosition is the same position measured from the anchor
// reference point instead; the two are kept in step, so a script may write either.
class RectTransform : public Component
{
public:
    const Vec2& anchorMin() const { return mAnchorMin; } // 0..1 of the parent rect, bottom-left
    const Vec2& anchorMax() const { return mAnchorMax; } // 0..1 of the parent rect, top-right
    const Vec2& pivot() const { return mPivot; }         // 0..1 of the own rect
    const Vec2& sizeDelta() const { return mSizeDelta; } // size beyond the anchors' span, units
    Vec2 anchoredPosition() const;                       // pivot from the anchor reference, units
    void SetAnchorMin(const Vec2& anchor);
    void SetAnchorMax(const Vec2& anchor);
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetPivot(const Vec2& pivot);
    void SetSizeDelta(const Vec2& size) { mSizeDelta = size; }
    void SetAnchoredPosition(const Vec2& position);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (relative to the own pivot), canvas units.
    Rect rect() const;
    // Local space to canvas units (origin at the canvas's bottom-left) and to screen pixels.
    Affine2 LocalToCanvas() const;
    Affine2 LocalToScreen() const;
    // Corners bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> CanvasCorners() const;
    std::array<Vec2, 4> ScreenCorners() const;
    // Axis-aligned bounds of the corners.
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // The screen pixel at the centre of the rect (where an automated tap lands).
    Vec2 ScreenCenter() const;
    // Screen pixel to local space; false when the element is collapsed (zero scale).
    bool ScreenToLocal(const Vec2& screenPoint, Vec2& local) const;
    bool ContainsScreenPoint(const Vec2& screenPoint) const;

    // The canvas at the root of this element's hierarchy (null outside any canvas).
    Canvas* rootCanvas() const;

    // Layout against a known parent rect (local to the parent's pivot): brings anchoredPosition
    // and the Transform's localPosition in step and returns the own local rect.
    Rect LayoutIn(const Rect& parentRect) const;

    // Local space to parent space from a Transform's pose (rotation projected onto the plane).
    static Affine2 LocalToParent(const Transform& transform);

    static void Bind(Binder<RectTransform>& b);

private:
    void Sync() const;
    void SyncWith(const Rect& parentRect) const;
    void Follow(const Rect& parentRect) const;
    Rect ParentRect() const;
    Vec2 AnchorReference(const Rect& parentRect) const;
    Rect OwnRect(const Rect& parentRect) const;

    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mSizeDelta{100.0f, 100.0f};
    mutable Vec2 mAnchoredPosition{0.0f, 0.0f};
    mutable Vec2 mWrittenLocal{0.0f, 0.0f}; // the localPosition the last sync left behind
    mutable bool mSynced = false;
};

} // namespace eng::ui
