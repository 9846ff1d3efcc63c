/*
 * Limits an image's fill amount to its valid range and exposes the sprite and fill settings by
 * name to the binding layer. Bound writes go through the same setters as code, so a bound fill
 * amount is limited as well.
 */
#include "platform/ui/Image.h"

#include "platform/engine/Registry.h"

#include <algorithm>

namespace eng::ui
{

void Image::SetFillAmount(float amount)
{
    // Comparing with zero first sends NaN to the 0 branch, whereas std::min(NaN, 1.0f) would
    // return NaN. So 1.5 becomes 1 and -0.2 becomes 0.
    mFillAmount = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f;
}

void Image::Bind(Binder<Image>& b)
{
    b.Property<std::string>(
         "sprite", [](const Image& i) { return i.sprite(); },
         [](Image& i, const std::string& v) { i.SetSprite(v); })
        .Property<ImageType>(
            "type", [](const Image& i) { return i.type(); },
            [](Image& i, const ImageType& v) { i.SetType(v); })
        .Property<FillMethod>(
            "fillMethod", [](const Image& i) { return i.fillMethod(); },
            [](Image& i, const FillMethod& v) { i.SetFillMethod(v); })
        .Property<int>(
            "fillOrigin", [](const Image& i) { return i.fillOrigin(); },
            [](Image& i, const int& v) { i.SetFillOrigin(v); })
        .Property<bool>(
            "fillClockwise", [](const Image& i) { return i.fillClockwise(); },
            [](Image& i, const bool& v) { i.SetFillClockwise(v); })
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); },
            [](Image& i, const float& v) { i.SetFillAmount(v); })
        .Property<bool>(
            "preserveAspect", [](const Image& i) { return i.preserveAspect(); },
            [](Image& i, const bool& v) { i.SetPreserveAspect(v); });
}

REGISTER_CLASS(Image, Graphic);

} // namespace eng::ui
