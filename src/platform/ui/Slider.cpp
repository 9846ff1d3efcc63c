/*
 * Holds a number within two limits and mirrors it in the anchors of a fill and a handle. Value,
 * limit and rounding changes go through Apply, which constrains, stores, redraws and then
 * notifies. Pointer input takes the reverse path: a screen point becomes a fraction of the track,
 * then a value. UpdateVisuals and SetFromPointer must therefore agree on axis and direction, or
 * the handle would leave the pointer.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng::ui
{

Slider::Slider()
{
    onValueChanged.SetOwner(this);
}

float Slider::Constrain(float value) const
{
    // std::clamp passes NaN through, so it is replaced first; a stored NaN would differ from
    // itself and count as a change on each call.
    if (std::isnan(value)) value = mMinValue;
    // The limits may be given in reverse, and std::clamp requires its low bound not to exceed the
    // high one.
    float lo = std::min(mMinValue, mMaxValue);
    float hi = std::max(mMinValue, mMaxValue);
    value = std::clamp(value, lo, hi);
    if (mWholeNumbers) value = std::round(value);
    return value;
}

void Slider::Apply(float value, bool notify)
{
    float constrained = Constrain(value);
    // Compared after constraining: with a maximum of 1 and a value already at 1, setting 5 raises
    // nothing.
    bool changed = constrained != mValue;
    mValue = constrained;
    // Runs even when the value is unchanged, because a new limit shifts the fraction it stands
    // for. It comes before the event so listeners see the value and the anchors already updated.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(mValue);
}

void Slider::SetValue(float value)
{
    Apply(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Apply(value, false);
}

void Slider::SetMinValue(float value)
{
    mMinValue = value;
    // Applies the current value again under the new limit, which may raise the event: a value of 2
    // with a new minimum of 3 becomes 3.
    Apply(mValue, true);
}

void Slider::SetMaxValue(float value)
{
    mMaxValue = value;
    Apply(mValue, true);
}

void Slider::SetWholeNumbers(bool value)
{
    mWholeNumbers = value;
    Apply(mValue, true);
}

float Slider::normalizedValue() const
{
    // Equal limits would divide by zero. Reversed limits work: from 10 down to 0, a value of 7
    // gives -3 / -10 = 0.3.
    if (mMaxValue == mMinValue) return 0.0f;
    return std::clamp((mValue - mMinValue) / (mMaxValue - mMinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value)
{
    // The result still passes through rounding: with whole numbers from 0 to 10, 0.34 becomes 3.4
    // and is stored as 3, which reads back as 0.3.
    SetValue(mMinValue + (mMaxValue - mMinValue) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::SetDirection(SliderDirection direction)
{
    mDirection = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect)
{
    mFillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect)
{
    mHandleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const float t = normalizedValue();
    const bool vertical =
        mDirection == SliderDirection::BottomToTop || mDirection == SliderDirection::TopToBottom;
    const bool reversed =
        mDirection == SliderDirection::RightToLeft || mDirection == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = mFillRect.Get())
    {
        // The cross axis spans the whole track. At 0.3 the fill covers 0 to 0.3, or 0.7 to 1 when
        // reversed, so it grows from the starting end.
        Vec2 min(0.0f), max(1.0f);
        if (reversed)
            min[axis] = 1.0f - t;
        else
            max[axis] = t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = mHandleRect.Get())
    {
        Vec2 min(0.0f), max(1.0f);
        // Both anchors meet at one point, so along this axis the handle's size comes from its size
        // delta alone and stays constant as it moves.
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const Vec2& screenPoint)
{
    // The track is the parent of the fill (or the handle), else the slider itself.
    RectTransform* track = nullptr;
    // The parent is measured because the fill itself changes size with the value, which would feed
    // the result back into the next reading. The fill is tried before the handle.
    for (RectTransform* part : {mFillRect.Get(), mHandleRect.Get()})
    {
        if (part != nullptr && part->transform()->parent() != nullptr)
        {
            track = part->transform()->parent()->GetComponent<RectTransform>();
            if (track != nullptr) break;
        }
    }
    if (track == nullptr) track = GetComponent<RectTransform>();
    if (track == nullptr) return;
    Vec2 local;
    // A collapsed track cannot be mapped back, so the value stays as it was.
    if (!track->ScreenToLocal(screenPoint, local)) return;
    const Rect r = track->rect();
    const bool vertical =
        mDirection == SliderDirection::BottomToTop || mDirection == SliderDirection::TopToBottom;
    const bool reversed =
        mDirection == SliderDirection::RightToLeft || mDirection == SliderDirection::TopToBottom;
    float span = vertical ? r.height : r.width;
    if (span <= 0.0f) return;
    // Distance from the track's left or bottom edge. On a 200 wide track starting at -100, a local
    // x of -40 gives 60 / 200 = 0.3, or 0.7 once reversed.
    float t = vertical ? (local.y - r.y) / span : (local.x - r.x) / span;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& data)
{
    // The base call goes first so that isPressed() is already true when value listeners run.
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data)
{
    // The mapping uses the pointer's position rather than its movement, so dragging past an end
    // holds the value at that limit.
    SetFromPointer(data.position);
}

void Slider::Bind(Binder<Slider>& b)
{
    b.Property<float>(
         "minValue", [](const Slider& s) { return s.minValue(); },
         [](Slider& s, const float& v) { s.SetMinValue(v); })
        .Property<float>(
            "maxValue", [](const Slider& s) { return s.maxValue(); },
            [](Slider& s, const float& v) { s.SetMaxValue(v); })
        .Property<bool>(
            "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
            [](Slider& s, const bool& v) { s.SetWholeNumbers(v); })
        .Property<float>(
            "value", [](const Slider& s) { return s.value(); },
            [](Slider& s, const float& v) { s.SetValue(v); })
        .Property<float>(
            "normalizedValue", [](const Slider& s) { return s.normalizedValue(); },
            [](Slider& s, const float& v) { s.SetNormalizedValue(v); })
        .Property<SliderDirection>(
            "direction", [](const Slider& s) { return s.direction(); },
            [](Slider& s, const SliderDirection& v) { s.SetDirection(v); });
}

REGISTER_CLASS(Slider, Selectable);

} // namespace eng::ui
