#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace eng
{

// A TrueType font rasterised on demand into a single-channel signed-distance atlas, so one
// atlas draws crisp text at any size. Glyphs are baked the first time they are asked for.
class Font
{
public:
    struct Glyph
    {
        float advance = 0.0f;   // pixels at the base size
        float offsetX = 0.0f;   // left edge of the bitmap from the pen, pixels at the base size
        float offsetTop = 0.0f; // top edge of the bitmap above the baseline, base-size pixels
        float width = 0.0f;     // bitmap size in texels (= base-size pixels)
        float height = 0.0f;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas uv; v0 is the bitmap's top row
        bool hasBitmap = false;               // false for spaces and glyphs that did not fit the atlas
    };

    static constexpr float kBaseSize = 32.0f; // pixel height the distance field is built at
    static constexpr int kAtlasSize = 2048;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Logs an error and returns null when the file is missing or not a font.
    static std::unique_ptr<Font> LoadFile(const std::string& path);
    static std::unique_ptr<Font> FromMemory(std::vector<uint8_t> bytes, const std::string& name);

    const std::string& Name() const { return mName; }

    // Metrics scaled to a font size (pixels from ascent to descent).
    float Ascent(float size) const { return mAscent * size / kBaseSize; }
    float Descent(float size) const { return mDescent * size / kBaseSize; } // negative
    float LineHeight(float size) const { return mLineHeight * size / kBaseSize; }

    bool HasGlyph(uint32_t codepoint) const;
    // The glyph for a code point (the font's missing-glyph box when it has none).
    const Glyph& GetGlyph(uint32_t codepoint);
    // Kerning between two code points, pixels at the base size.
    float Kerning(uint32_t left, uint32_t right) const;
    // Bakes a range ahead of use (e.g. the scripts a language menu shows).
    void Preload(uint32_t first, uint32_t last);

    // Atlas texels (kAtlasSize², one byte each) and a counter that moves whenever they change.
    const std::vector<uint8_t>& Atlas() const { return mAtlas; }
    uint64_t AtlasVersion() const { return mAtlasVersion; }
    size_t GlyphCount() const { return mGlyphs.size(); }

private:
    Font() = default;
    bool Init();
    Glyph Bake(int glyphIndex);

    std::string mName;
    std::vector<uint8_t> mBytes;
    std::unique_ptr<stbtt_fontinfo> mInfo;
    float mScale = 1.0f; // font units to base-size pixels
    float mAscent = 0.0f, mDescent = 0.0f, mLineHeight = 0.0f;
    std::unordered_map<uint32_t, Glyph> mGlyphs;
    std::vector<uint8_t> mAtlas;
    uint64_t mAtlasVersion = 1;
    int mShelfX = 0, mShelfY = 0, mShelfHeight = 0;
    bool mAtlasFullReported = false;
};

} // namespace eng
