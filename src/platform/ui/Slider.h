#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng::ui
{

class RectTransform;

enum class SliderDirection
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
};

// A value between a minimum and a maximum, shown by a fill rect (its anchors span the value)
// and a handle; pressing or dragging on it sets the value from the pointer.
class Slider : public Selectable
{
public:
    Slider();

    UiEventT<float> onValueChanged{"onValueChanged"};

    float minValue() const { return mMinValue; }
    float maxValue() const { return mMaxValue; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return mWholeNumbers; }
    void SetWholeNumbers(bool value);
    float value() const { return mValue; }
    // Clamped to min..max (and rounded with whole numbers); raises onValueChanged on a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const; // 0..1 across min..max
    void SetNormalizedValue(float value);
    SliderDirection direction() const { return mDirection; }
    void SetDirection(SliderDirection direction);

    RectTransform* fillRect() const { return mFillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return mHandleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    static void Bind(Binder<Slider>& b);

private:
    float Constrain(float value) const;
    void Apply(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const Vec2& screenPoint);

    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
    bool mWholeNumbers = false;
    float mValue = 0.0f;
    SliderDirection mDirection = SliderDirection::LeftToRight;
    Ref<RectTransform> mFillRect;
    Ref<RectTransform> mHandleRect;
};

} // namespace eng::ui

template <>
struct eng::EnumNames<eng::ui::SliderDirection>
{
    static constexpr std::array<const char*, 4> names = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                         "TopToBottom"};
};
