/*
 * Tests text from bytes to placed glyphs: decoding UTF-8, looking up glyphs in a font, measuring,
 * and laying out quads in a rectangle. The layout tests share one renderer and compare its output
 * with widths measured by that same renderer, so few expectations depend on the exact font. Counts
 * of quads stand for counts of visible letters, since a space moves the pen but has no bitmap. The
 * last test makes its own renderer because it loads a font that does not exist.
 */
#include "platform/engine/Log.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;

TEST(Utf8, DecodesValidTextAndReplacesEachMalformedSequence)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    // Valid rows show the bit packing: C3 B1 is (3 << 6) + 0x31 = 0xF1. In the malformed rows a
    // whole broken sequence yields a single U+FFFD, and decoding goes on with the next good byte.
    // Some literals are split in two because a hex escape takes in every hex digit after it, so a
    // following 'a' or 'b' would become part of the number.
    const std::vector<Case> cases = {
        {"ascii", "Go!", {'G', 'o', '!'}},
        {"latin-1 and extended", "\xC3\xB1\xC5\x82", {0xF1, 0x142}},
        {"cyrillic", "\xD0\x96\xD1\x8F", {0x416, 0x44F}},
        {"four bytes", "\xF0\x9F\x8F\x8D", {0x1F3CD}},
        {"stray continuation",
         "a\x80"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"truncated at end", "a\xE2\x82", {'a', 0xFFFD}},
        {"truncated before ascii", "\xE2\x82x", {0xFFFD, 'x'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
        {"invalid lead",
         "\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;

    std::string round;
    // These take 1, 2, 2, 3 and 4 bytes, so each encoded length occurs. They go into one string,
    // which also checks that the decoder finds the boundaries between them.
    for (uint32_t cp : {0x41u, 0xE9u, 0x416u, 0x20ACu, 0x1F3CDu})
        AppendUtf8(cp, round);
    EXPECT_EQ(DecodeUtf8(round), (std::vector<uint32_t>{0x41, 0xE9, 0x416, 0x20AC, 0x1F3CD}));
}

class TextLayoutTest : public ::testing::Test
{
protected:
    // Made on first use and kept for all the tests of this fixture, so the fonts are loaded once.
    // A test that changed its fonts would affect those that run after it.
    static TextRenderer& Text()
    {
        static TextRenderer text;
        return text;
    }

    // Bounds of the laid-out glyph quads.
    static Rect Bounds(const std::vector<GlyphQuad>& quads)
    {
        // Starts inside out so that the first quad sets all four sides. With no quads the result
        // would be meaningless, so callers check the count first.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const GlyphQuad& q : quads)
        {
            x0 = std::min(x0, q.rect.x);
            y0 = std::min(y0, q.rect.y);
            x1 = std::max(x1, q.rect.x + q.rect.width);
            y1 = std::max(y1, q.rect.y + q.rect.height);
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

TEST_F(TextLayoutTest, FontCoversTheLanguageMenuScripts)
{
    ASSERT_TRUE(Text().HasFonts());
    Font* font = Text().GetFont(TextRenderer::Regular());
    // The casts give the braced list a single element type; mixing char with unsigned values would
    // not compile in a range-for.
    for (uint32_t cp :
         {uint32_t('A'), 0xE9u, 0xF1u, 0x142u, 0x15Bu, 0x416u, 0x44Fu, 0x451u, uint32_t('?'), 0xBFu})
        EXPECT_TRUE(font->HasGlyph(cp)) << std::hex << cp;
    EXPECT_TRUE(font->GetGlyph(0x416).hasBitmap);
    EXPECT_FALSE(font->GetGlyph(' ').hasBitmap);
    // A space draws nothing but still moves the pen, which is why the layout tests count fewer
    // quads than characters.
    EXPECT_GT(font->GetGlyph(' ').advance, 0.0f);
}

TEST_F(TextLayoutTest, MeasureScalesWithSizeAndCountsLines)
{
    const Vec2 small = Text().Measure("Missions", 20.0f);
    const Vec2 large = Text().Measure("Missions", 40.0f);
    EXPECT_GT(small.x, 40.0f);
    EXPECT_NEAR(large.x, 2.0f * small.x, 0.5f);
    EXPECT_NEAR(large.y, 2.0f * small.y, 0.5f);
    // The width is that of the widest line, so the shorter second line changes only the height.
    const Vec2 twoLines = Text().Measure("Missions\nGo", 20.0f);
    EXPECT_NEAR(twoLines.x, small.x, 0.01f);
    EXPECT_NEAR(twoLines.y, 2.0f * small.y, 0.01f);
}

TEST_F(TextLayoutTest, AlignsInItsRect)
{
    struct Case
    {
        TextAlignH h;
        TextAlignV v;
    };
    // Spans 100 to 500 across and 200 to 320 upward; y grows toward the top, so Top is compared
    // with yMax and Bottom with y.
    const Rect box{100, 200, 400, 120};
    // Three of the nine combinations are enough to use each horizontal and each vertical value
    // once.
    for (const Case c :
         {Case{TextAlignH::Left, TextAlignV::Top}, Case{TextAlignH::Center, TextAlignV::Middle},
          Case{TextAlignH::Right, TextAlignV::Bottom}})
    {
        UiText text;
        text.text = "Level 12";
        text.fontSize = 30.0f;
        text.rect = box;
        text.alignH = c.h;
        text.alignV = c.v;
        std::vector<GlyphQuad> quads;
        const TextLayoutResult result = Text().Layout(text, quads);
        ASSERT_EQ(quads.size(), 7u); // the space has no bitmap
        EXPECT_EQ(result.lineCount, 1);
        EXPECT_FALSE(result.overflowed);
        const Rect ink = Bounds(quads);
        const float pad = 8.0f; // distance-field padding around the ink
        switch (c.h)
        {
        case TextAlignH::Left:
            EXPECT_NEAR(ink.x, box.x, pad);
            break;
        case TextAlignH::Center:
            // Padding is the same on both sides and cancels out at the centre, so the tolerance
            // can be tighter than at the edges.
            EXPECT_NEAR(ink.center().x, box.center().x, 3.0f);
            break;
        case TextAlignH::Right:
            EXPECT_NEAR(ink.xMax(), box.xMax(), pad);
            break;
        }
        switch (c.v)
        {
        case TextAlignV::Top:
            EXPECT_NEAR(ink.yMax(), box.yMax(), 12.0f);
            // The line above lets the quads miss the edge by 12 either way; this one allows less
            // on the outside, where only the padding may stick out.
            EXPECT_LT(ink.yMax(), box.yMax() + pad);
            break;
        case TextAlignV::Middle:
            EXPECT_NEAR(ink.center().y, box.center().y, 6.0f);
            break;
        case TextAlignV::Bottom:
            EXPECT_NEAR(ink.y, box.y, 12.0f);
            EXPECT_GT(ink.y, box.y - pad);
            break;
        }
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesBreaksLongWordsAndTruncates)
{
    UiText text;
    text.text = "one two three four";
    text.fontSize = 20.0f;
    // The rectangle is made just wide enough for the longest word, so each of the four words gets
    // a line of its own: 3 + 3 + 5 + 4 = 15 letters.
    const float wordWidth = Text().Measure("three", 20.0f).x;
    text.rect = Rect{0, 0, wordWidth + 2.0f, 500};
    std::vector<GlyphQuad> quads;
    TextLayoutResult result = Text().Layout(text, quads);
    EXPECT_EQ(result.lineCount, 4);
    EXPECT_EQ(quads.size(), 15u); // spaces at the breaks are not drawn
    EXPECT_LE(result.size.x, text.rect.width);

    text.wrap = false;
    // Emptied before each reuse so that the count below belongs to one layout only.
    quads.clear();
    result = Text().Layout(text, quads);
    EXPECT_EQ(result.lineCount, 1);
    EXPECT_TRUE(result.overflowed);

    text.wrap = true;
    text.text = "Motorbike";
    // Room for about four letters and no space to break at, so the word has to be split. All nine
    // letters must still come out.
    text.rect.width = Text().Measure("Moto", 20.0f).x + 1.0f;
    quads.clear();
    result = Text().Layout(text, quads);
    EXPECT_GE(result.lineCount, 2); // broken between letters, never wider than the rect
    EXPECT_LE(result.size.x, text.rect.width);
    EXPECT_EQ(quads.size(), 9u);

    text.text = "one two three four";
    // Two and a half lines of height hold two whole lines. Only "one" and "two" remain, which
    // makes six quads, and the dropped words are reported as overflow.
    text.rect = Rect{0, 0, wordWidth + 2.0f, Text().GetFont({})->LineHeight(20.0f) * 2.5f};
    text.truncateVertical = true;
    quads.clear();
    result = Text().Layout(text, quads);
    EXPECT_EQ(result.lineCount, 2);
    EXPECT_TRUE(result.overflowed);
    EXPECT_EQ(quads.size(), 6u);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits)
{
    UiText text;
    text.text = "A rather long title";
    text.fontSize = 60.0f;
    text.rect = Rect{0, 0, 200, 40};
    // Without wrapping, a smaller font is the only way to make the line fit the width.
    text.wrap = false;
    text.bestFit = true;
    text.minFontSize = 8.0f;
    std::vector<GlyphQuad> quads;
    const TextLayoutResult result = Text().Layout(text, quads);
    EXPECT_LT(result.fontSize, 60.0f);
    EXPECT_GE(result.fontSize, 8.0f);
    EXPECT_LE(result.size.x, 200.0f + 0.01f);
    EXPECT_GT(Text().Measure(text.text, result.fontSize + 1.0f).x, 200.0f); // the largest size that fits
    EXPECT_FALSE(result.overflowed);

    text.minFontSize = 40.0f; // cannot fit: stops at the minimum and reports the overflow
    quads.clear();
    EXPECT_TRUE(Text().Layout(text, quads).overflowed);
}

TEST(Font, MissingOrDamagedFileIsAnErrorNotACrash)
{
    const uint64_t before = Log::LastNumber();
    EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(Log::Contains("could not be opened", before));
    // These bytes are no font. The name passed in is what the log message uses to identify the
    // data.
    EXPECT_EQ(Font::FromMemory(std::vector<uint8_t>(64, 0x42), "junk"), nullptr);
    EXPECT_TRUE(Log::Contains("junk is not a TrueType font", before));

    TextRenderer text;
    // A failed load gives back the regular font's handle, and an unknown handle resolves to the
    // same font, so text can still be drawn in both cases.
    EXPECT_EQ(text.LoadFont("/nonexistent/font.ttf"), TextRenderer::Regular());
    EXPECT_EQ(text.GetFont(FontHandle{77}), text.GetFont(TextRenderer::Regular()));
}
