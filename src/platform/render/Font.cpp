/*
 * Turns TrueType outlines into signed-distance bitmaps with stb_truetype and packs them into one
 * square atlas. Loading goes through FromMemory and Init, which must succeed before any glyph or
 * metric call because those use the parsed font info. GetGlyph bakes a glyph on first request and
 * caches it; Bake places its bitmap, records its uv and raises the atlas version so users of the
 * texels can notice the change. Nothing is evicted, so the atlas only fills up.
 */
#include "platform/render/Font.h"

#include "platform/engine/Log.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng
{

namespace
{
constexpr int kPadding = 4;                                 // texels of distance field around a glyph
constexpr unsigned char kOnEdge = 128;                      // field value on the outline
// 128 / 4 = 32 steps per texel, so the field falls from 128 on the outline to 0 exactly at the
// padding's outer edge.
constexpr float kDistanceScale = float(kOnEdge) / kPadding; // field steps per texel
} // namespace

// Defined here because deleting the stbtt_fontinfo needs its full type, which the header only
// declares.
Font::~Font() = default;

std::unique_ptr<Font> Font::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Log::Error("font " + path + " could not be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes), path);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes, const std::string& name)
{
    std::unique_ptr<Font> font(new Font());
    font->mName = name;
    // The bytes must be in the member before Init: stb_truetype keeps a pointer into them and
    // reads them for every later glyph, so mBytes must not change afterwards.
    font->mBytes = std::move(bytes);
    if (!font->Init())
    {
        Log::Error("font " + name + " is not a TrueType font stb_truetype can read");
        return nullptr;
    }
    return font;
}

bool Font::Init()
{
    if (mBytes.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(mBytes.data(), 0);
    if (offset < 0) return false;
    mInfo = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(mInfo.get(), mBytes.data(), offset)) return false;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(mInfo.get(), &ascent, &descent, &lineGap);
    // Descent is normally negative, so this is the full height, and the scale divides by it. With
    // ascent 1600 and descent -400, the scale is 32 / 2000 = 0.016, giving 25.6 and -6.4 pixels.
    if (ascent - descent <= 0) return false;
    mScale = stbtt_ScaleForPixelHeight(mInfo.get(), kBaseSize);
    mAscent = float(ascent) * mScale;
    mDescent = float(descent) * mScale;
    mLineHeight = float(ascent - descent + lineGap) * mScale;
    mAtlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);
    return true;
}

bool Font::HasGlyph(uint32_t codepoint) const
{
    // Index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(mInfo.get(), int(codepoint)) != 0;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint)
{
    auto it = mGlyphs.find(codepoint);
    if (it != mGlyphs.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(mInfo.get(), int(codepoint));
    // Blank results are cached too, so a glyph that found no room is not tried again. References
    // handed out stay valid as the map grows, since unordered_map does not move its elements.
    return mGlyphs.emplace(codepoint, Bake(index)).first->second;
}

float Font::Kerning(uint32_t left, uint32_t right) const
{
    return float(stbtt_GetCodepointKernAdvance(mInfo.get(), int(left), int(right))) * mScale;
}

// Both ends are included. Code points the font lacks are skipped, so they do not use atlas space
// for the missing-glyph box.
void Font::Preload(uint32_t first, uint32_t last)
{
    for (uint32_t cp = first; cp <= last; ++cp)
    {
        if (HasGlyph(cp)) GetGlyph(cp);
    }
}

Font::Glyph Font::Bake(int glyphIndex)
{
    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(mInfo.get(), glyphIndex, &advance, &bearing);
    // Set before the early returns, so a space or a glyph without room still moves the pen.
    glyph.advance = float(advance) * mScale;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(mInfo.get(), mScale, glyphIndex, kPadding, kOnEdge, kDistanceScale,
                                           &w, &h, &xoff, &yoff);
    if (!sdf || w <= 0 || h <= 0)
    {
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        return glyph; // blank glyph such as a space
    }

    // Shelf packing: fill a row left to right, start a new row under the tallest glyph.
    if (mShelfX + w + 1 > kAtlasSize)
    {
        mShelfX = 0;
        mShelfY += mShelfHeight + 1;
        mShelfHeight = 0;
    }
    if (mShelfY + h + 1 > kAtlasSize)
    {
        if (!mAtlasFullReported)
            Log::Warning("font " + mName + ": glyph atlas is full; further glyphs are not drawn");
        mAtlasFullReported = true;
        stbtt_FreeSDF(sdf, nullptr);
        return glyph;
    }
    // The bitmap's rows are w bytes apart but the atlas's are kAtlasSize, so each row is copied
    // separately.
    for (int row = 0; row < h; ++row)
        std::memcpy(&mAtlas[size_t(mShelfY + row) * kAtlasSize + size_t(mShelfX)], sdf + size_t(row) * w,
                    size_t(w));
    stbtt_FreeSDF(sdf, nullptr);

    glyph.hasBitmap = true;
    glyph.offsetX = float(xoff);
    // stb_truetype measures y downwards from the baseline, so a yoff of -24 means the top is 24
    // pixels above it.
    glyph.offsetTop = float(-yoff);
    glyph.width = float(w);
    glyph.height = float(h);
    glyph.u0 = float(mShelfX) / kAtlasSize;
    glyph.v0 = float(mShelfY) / kAtlasSize;
    glyph.u1 = float(mShelfX + w) / kAtlasSize;
    glyph.v1 = float(mShelfY + h) / kAtlasSize;
    mShelfX += w + 1;
    mShelfHeight = std::max(mShelfHeight, h);
    ++mAtlasVersion;
    return glyph;
}

} // namespace eng
