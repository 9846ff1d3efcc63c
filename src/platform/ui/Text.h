#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace eng::ui
{

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label laid out in its rect.
class Text : public Graphic
{
public:
    const std::string& text() const { return mText; } // UTF-8; '\n' breaks lines
    void SetText(std::string text) { mText = std::move(text); }
    int fontSize() const { return mFontSize; } // canvas units
    void SetFontSize(int size) { mFontSize = size > 0 ? size : 1; }
    TextAnchor alignment() const { return mAlignment; }
    void SetAlignment(TextAnchor alignment) { mAlignment = alignment; }
    // Best fit shrinks the text (down to the minimum size) until it fits; the maximum caps it.
    bool bestFit() const { return mBestFit; }
    void SetBestFit(bool value) { mBestFit = value; }
    int minSize() const { return mMinSize; }
    void SetMinSize(int size) { mMinSize = size > 0 ? size : 1; }
    int maxSize() const { return mMaxSize; }
    void SetMaxSize(int size) { mMaxSize = size > 0 ? size : 1; }
    bool wrap() const { return mWrap; } // break lines to fit the width
    void SetWrap(bool value) { mWrap = value; }
    bool truncateVertical() const { return mTruncateVertical; } // drop lines below the rect
    void SetTruncateVertical(bool value) { mTruncateVertical = value; }
    float lineSpacing() const { return mLineSpacing; }
    void SetLineSpacing(float spacing) { mLineSpacing = spacing; }
    FontHandle font() const { return mFont; }
    void SetFont(FontHandle font) { mFont = font; }

    static void Bind(Binder<Text>& b);

private:
    std::string mText;
    int mFontSize = 14;
    TextAnchor mAlignment = TextAnchor::UpperLeft;
    bool mBestFit = false;
    int mMinSize = 10;
    int mMaxSize = 40;
    bool mWrap = true;
    bool mTruncateVertical = true;
    float mLineSpacing = 1.0f;
    FontHandle mFont;
};

} // namespace eng::ui

template <>
struct eng::EnumNames<eng::ui::TextAnchor>
{
    static constexpr std::array<const char*, 9> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
};
