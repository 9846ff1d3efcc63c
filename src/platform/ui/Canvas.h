#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace eng::ui
{

// The root of a screen-space UI. It scales its content from the reference resolution to the
// screen by the geometric mean of the width and height ratios, so a layout keeps its
// proportions on any screen shape. Root canvases draw in ascending sort order (ties in the order
// they were enabled); a canvas inside another canvas is laid out as part of it.
class Canvas : public Behaviour
{
public:
    const Vec2& referenceResolution() const { return mReferenceResolution; } // pixels
    // Components below one pixel are refused (logged).
    void SetReferenceResolution(const Vec2& resolution);
    int sortOrder() const { return mSortOrder; }
    void SetSortOrder(int order);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas rect's size in canvas units (the screen size divided by the scale factor).
    Vec2 canvasSize() const;
    Vec2 screenSize() const;
    // True when no ancestor carries a canvas.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Canvas>& b);

private:
    Vec2 mReferenceResolution{1920.0f, 1080.0f};
    int mSortOrder = 0;
};

} // namespace eng::ui
