/*
 * Turns UTF-8 text into positioned glyph quads and measures it. Both Measure and Layout decode
 * into mCodepoints, then BreakLines splits those into mLines, ranges of codepoint indices with
 * their widths. Layout may repeat the split at several sizes before it places glyphs. The two
 * buffers are overwritten by each call, so the lines are valid only for the text and size of the
 * last split.
 */
#include "platform/render/TextRenderer.h"

#include "platform/engine/Log.h"
#include "platform/render/Utf8.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng
{

namespace
{

// Fonts are shared by every TextRenderer in the process: rasterising the distance fields is the
// expensive part (about a millisecond a glyph), and headless runs create many devices. Fonts stay
// loaded for the life of the process and bake each glyph the first time it is drawn or measured.
// Rendering is single-threaded.
std::shared_ptr<Font> SharedFont(const std::string& path)
{
    static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> font = Font::LoadFile(path);
    // A failed load is not remembered, so a later call tries the path again.
    if (font) cache[path] = font;
    return font;
}

} // namespace

TextRenderer::TextRenderer()
{
    // A path that fails is skipped, so id 0 is the first font that did load.
    for (const char* path : {kDefaultFontPath, kBoldFontPath})
    {
        if (auto font = SharedFont(path)) mFonts.push_back(std::move(font));
    }
    if (mFonts.empty())
        Log::Error("no UI font could be loaded (install fonts-dejavu-core); text will not be drawn");
}

TextRenderer::~TextRenderer() = default;

// Loading a path again shares the glyphs already baked but still returns a new handle. A failed
// load falls back to the regular font.
FontHandle TextRenderer::LoadFont(const std::string& path)
{
    auto font = SharedFont(path);
    if (!font) return Regular();
    mFonts.push_back(std::move(font));
    return FontHandle{uint32_t(mFonts.size() - 1)};
}

Font* TextRenderer::GetFont(FontHandle handle)
{
    if (mFonts.empty()) return nullptr;
    // An id out of range draws with the first font instead of failing.
    if (handle.id >= mFonts.size()) return mFonts[0].get();
    return mFonts[handle.id].get();
}

// Width from one codepoint to the next at the given size, with the kerning toward its successor.
// Line breaking and drawing both use it, so glyphs end up as wide as the line was measured.
float TextRenderer::Advance(Font& font, float size, size_t index) const
{
    const uint32_t cp = mCodepoints[index];
    float advance = font.GetGlyph(cp).advance;
    if (index + 1 < mCodepoints.size()) advance += font.Kerning(cp, mCodepoints[index + 1]);
    return advance * size / Font::kBaseSize;
}

// Greedy line breaking: each line takes codepoints until a newline or, when wrapping, until the
// next one would pass maxWidth. A maxWidth of zero or less turns wrapping off.
void TextRenderer::BreakLines(Font& font, float size, float maxWidth, bool wrap)
{
    mLines.clear();
    const size_t n = mCodepoints.size();
    size_t lineStart = 0;
    // The = lets a trailing newline open one more, empty line: "a\n" gives two lines, and empty
    // text gives one.
    while (lineStart <= n)
    {
        Line line{lineStart, lineStart, 0.0f};
        size_t lastSpace = SIZE_MAX; // index of the last space that fits
        float widthAtSpace = 0.0f;
        size_t i = lineStart;
        bool ended = false;
        while (i < n)
        {
            const uint32_t cp = mCodepoints[i];
            if (cp == '\n')
            {
                line.end = i;
                lineStart = i + 1;
                ended = true;
                break;
            }
            const float advance = Advance(font, size, i);
            // The check on i gives every line at least one codepoint; without it, a glyph wider
            // than the rect would loop forever. The 0.01 absorbs rounding, so text that fits
            // exactly does not wrap.
            if (wrap && maxWidth > 0.0f && line.width + advance > maxWidth + 0.01f && i > line.begin)
            {
                if (cp == ' ')
                {
                    // The space that overflows is where this line ends; it is not drawn.
                    line.end = i;
                    lineStart = i + 1;
                }
                else if (lastSpace != SIZE_MAX)
                {
                    // Goes back to the last space, and the word after it is measured again on the
                    // next line. With glyphs 10 wide and maxWidth 45, "aa bb" overflows at the
                    // last b; the line ends at index 2 with width 20, and the next starts at 3.
                    line.end = lastSpace;
                    line.width = widthAtSpace;
                    lineStart = lastSpace + 1;
                }
                else
                {
                    // One word wider than the rect: break it between characters.
                    line.end = i;
                    lineStart = i;
                }
                ended = true;
                break;
            }
            if (cp == ' ')
            {
                lastSpace = i;
                widthAtSpace = line.width;
            }
            line.width += advance;
            ++i;
        }
        if (!ended)
        {
            line.end = n;
            mLines.push_back(line);
            break;
        }
        mLines.push_back(line);
    }
}

// Breaks only at newlines and returns the widest line by the total height. Empty text still
// measures one line high.
Vec2 TextRenderer::Measure(std::string_view text, float fontSize, FontHandle fontHandle)
{
    Font* font = GetFont(fontHandle);
    if (!font) return Vec2(0.0f);
    DecodeUtf8(text, mCodepoints);
    BreakLines(*font, fontSize, 0.0f, false);
    float width = 0.0f;
    for (const Line& line : mLines)
        width = std::max(width, line.width);
    return Vec2(width, float(mLines.size()) * font->LineHeight(fontSize));
}

// Appends quads to out without clearing it, so several texts can share one list. Without a font or
// with a size of zero or less, it adds nothing.
TextLayoutResult TextRenderer::Layout(const UiText& text, std::vector<GlyphQuad>& out)
{
    TextLayoutResult result;
    Font* font = GetFont(text.font);
    if (!font || text.fontSize <= 0.0f) return result;
    DecodeUtf8(text.text, mCodepoints);

    const float maxWidth = text.rect.width;
    const float spacing = std::max(text.lineSpacing, 0.0f);
    float size = text.fontSize;
    // Judges the lines now in mLines, so BreakLines must have run at the same size first.
    auto fits = [&](float s)
    {
        const float lineHeight = font->LineHeight(s) * spacing;
        float widest = 0.0f;
        for (const Line& line : mLines)
            widest = std::max(widest, line.width);
        return widest <= maxWidth + 0.01f && float(mLines.size()) * lineHeight <= text.rect.height + 0.01f;
    };
    BreakLines(*font, size, maxWidth, text.wrap);
    if (text.bestFit)
    {
        // Largest whole size from the minimum up that fits (the size asked for if it already
        // does), found by bisection: a smaller size never needs more room.
        const float minimum = std::max(1.0f, std::min(text.minFontSize, text.fontSize));
        if (!fits(size))
        {
            // The minimum itself is not tested: if nothing fits it is used anyway, and overflowed
            // reports it. From 10 to 20, where 16 is the largest fit, the search tries 15 (fits),
            // 17 (too big) and 16 (fits), then stops.
            float lo = minimum, hi = size; // lo is the best candidate so far, hi does not fit
            while (hi - lo > 1.0f)
            {
                const float mid = std::floor((lo + hi) * 0.5f);
                // A fractional minimum can round mid down to lo or below, which would no longer
                // narrow the search.
                if (mid <= lo) break;
                BreakLines(*font, mid, maxWidth, text.wrap);
                if (fits(mid))
                    lo = mid;
                else
                    hi = mid;
            }
            size = lo;
            // mLines holds the last size tried, which may be one that did not fit, so the lines
            // are broken again.
            BreakLines(*font, size, maxWidth, text.wrap);
        }
    }

    const float lineHeight = font->LineHeight(size) * spacing;
    size_t lineCount = mLines.size();
    float widest = 0.0f;
    for (const Line& line : mLines)
        widest = std::max(widest, line.width);
    // Taken before truncation, so lines dropped below still count as overflow.
    result.overflowed = widest > maxWidth + 0.01f || float(lineCount) * lineHeight > text.rect.height + 0.01f;
    // Only whole lines stay: a height of 50 with lines of 20 keeps 2, and a rect lower than one
    // line keeps none.
    if (text.truncateVertical && lineHeight > 0.0f)
        lineCount =
            std::min(lineCount, size_t(std::max(0.0f, std::floor((text.rect.height + 0.01f) / lineHeight))));

    const float blockHeight = float(lineCount) * lineHeight;
    float blockTop = text.rect.y + text.rect.height; // y up: the rect's top edge
    // In a rect 100 high at y = 0, a middle-aligned block of 40 has its top at (100 + 40) / 2 =
    // 70, with 30 free on either side.
    if (text.alignV == TextAlignV::Middle)
        blockTop = text.rect.y + (text.rect.height + blockHeight) * 0.5f;
    else if (text.alignV == TextAlignV::Bottom)
        blockTop = text.rect.y + blockHeight;

    // Glyph metrics are stored at kBaseSize; k scales them to the final size.
    const float k = size / Font::kBaseSize;
    const float ascent = font->Ascent(size);
    // Half the line gap (and any extra spacing) above the first ascent keeps lines centred.
    const float lead = (lineHeight - (font->Ascent(size) - font->Descent(size))) * 0.5f;
    // Measured again over the drawn lines only, since truncation may have dropped the widest.
    widest = 0.0f;
    for (size_t l = 0; l < lineCount; ++l)
    {
        const Line& line = mLines[l];
        widest = std::max(widest, line.width);
        float x = text.rect.x;
        if (text.alignH == TextAlignH::Center)
            x = text.rect.x + (text.rect.width - line.width) * 0.5f;
        else if (text.alignH == TextAlignH::Right)
            x = text.rect.x + text.rect.width - line.width;
        const float baseline = blockTop - float(l) * lineHeight - lead - ascent;
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const Font::Glyph& g = font->GetGlyph(mCodepoints[i]);
            // A glyph without a bitmap, such as a space, adds no quad but still moves x on.
            if (g.hasBitmap)
            {
                GlyphQuad q;
                const float top = baseline + g.offsetTop * k;
                // With y up, the rect starts at the glyph's bottom edge, one height below its top.
                q.rect = Rect{x + g.offsetX * k, top - g.height * k, g.width * k, g.height * k};
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                out.push_back(q);
            }
            x += Advance(*font, size, i);
        }
    }
    result.fontSize = size;
    result.lineCount = int(lineCount);
    result.size = Vec2(widest, blockHeight);
    return result;
}

} // namespace eng
