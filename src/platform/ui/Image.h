#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace eng::ui
{

enum class ImageType
{
    Simple, // the sprite stretched over the rect
    Sliced, // nine-slice: the sprite's borders keep their size
    Filled, // a part of the sprite shown by the fill amount
};

enum class FillMethod
{
    Horizontal, // origin 0 fills from the left, 1 from the right
    Vertical,   // origin 0 fills from the bottom, 1 from the top
    Radial360,  // origin 0 bottom, 1 right, 2 top, 3 left
};

// A sprite (looked up by name when drawn) tinted by a colour.
class Image : public Graphic
{
public:
    const std::string& sprite() const { return mSprite; } // empty draws a plain quad
    void SetSprite(std::string name) { mSprite = std::move(name); }
    ImageType type() const { return mType; }
    void SetType(ImageType type) { mType = type; }
    FillMethod fillMethod() const { return mFillMethod; }
    void SetFillMethod(FillMethod method) { mFillMethod = method; }
    int fillOrigin() const { return mFillOrigin; }
    void SetFillOrigin(int origin) { mFillOrigin = origin; }
    bool fillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool clockwise) { mFillClockwise = clockwise; }
    float fillAmount() const { return mFillAmount; } // 0..1
    void SetFillAmount(float amount);                // clamped to 0..1; NaN reads as 0
    bool preserveAspect() const { return mPreserveAspect; }
    void SetPreserveAspect(bool value) { mPreserveAspect = value; }

    static void Bind(Binder<Image>& b);

private:
    std::string mSprite;
    ImageType mType = ImageType::Simple;
    FillMethod mFillMethod = FillMethod::Radial360;
    int mFillOrigin = 0;
    bool mFillClockwise = true;
    float mFillAmount = 1.0f;
    bool mPreserveAspect = false;
};

} // namespace eng::ui

template <>
struct eng::EnumNames<eng::ui::ImageType>
{
    static constexpr std::array<const char*, 3> names = {"Simple", "Sliced", "Filled"};
};
template <>
struct eng::EnumNames<eng::ui::FillMethod>
{
    static constexpr std::array<const char*, 3> names = {"Horizontal", "Vertical", "Radial360"};
};
