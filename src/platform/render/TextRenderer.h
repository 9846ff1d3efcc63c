#pragma once

#include "platform/math/Types.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

// One glyph placed on screen: a quad in pixels (from the bottom-left) and its atlas uv, with
// v0 the top of the glyph.
struct GlyphQuad
{
    Rect rect{0, 0, 0, 0};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextLayoutResult
{
    float fontSize = 0.0f;   // the size used (smaller than asked for after a best fit)
    int lineCount = 0;       // lines laid out (after vertical truncation)
    Vec2 size{0.0f};         // width of the widest line, height of all lines, pixels
    bool overflowed = false; // some text did not fit the rect (width or height)
};

// Fonts and text layout. CPU only, so the null backend measures text exactly as the GL one draws it.
class TextRenderer
{
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Loads DejaVu Sans as font 0 and DejaVu Sans Bold as font 1 (when present). Glyphs of any
    // script the font has (Latin-1, Latin Extended, Cyrillic, ...) are baked on first use.
    TextRenderer();
    ~TextRenderer();

    // False when not even the default font could be loaded (text then draws nothing).
    bool HasFonts() const { return !mFonts.empty(); }
    // Loads another font; on failure logs and returns the default font's handle.
    FontHandle LoadFont(const std::string& path);
    static FontHandle Regular() { return {0}; }
    static FontHandle Bold() { return {1}; }
    // Null when there are no fonts at all; an unknown handle falls back to the default font.
    Font* GetFont(FontHandle handle);
    size_t FontCount() const { return mFonts.size(); }

    // Width of one line (no wrapping; '\n' ends measurement of that line and starts another, the
    // widest wins) and the height of all lines.
    Vec2 Measure(std::string_view text, float fontSize, FontHandle font = {});

    // Lays out a text run in its rect: wrapping, alignment, best fit and vertical truncation.
    // Quads are appended to `out` (not cleared) so many runs can share one buffer.
    TextLayoutResult Layout(const UiText& text, std::vector<GlyphQuad>& out);

private:
    struct Line
    {
        size_t begin = 0, end = 0; // code point range
        float width = 0.0f;
    };

    void BreakLines(Font& font, float size, float maxWidth, bool wrap);
    float Advance(Font& font, float size, size_t index) const;

    std::vector<std::shared_ptr<Font>> mFonts;
    std::vector<uint32_t> mCodepoints; // scratch, reused between calls
    std::vector<Line> mLines;          // scratch
};

} // namespace eng
