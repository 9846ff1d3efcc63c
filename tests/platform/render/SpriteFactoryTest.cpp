/*
 * Checks the sprites drawn in code and the atlas that packs them, without a render device. The
 * factory hands out images with a name and a border; the atlas takes a list of them and gives back
 * one image plus an entry per name with its size, border and uv rectangle. Two row orders are in
 * play: At counts rows from the top and AtFromBottom from the bottom, and the pixel comparison has
 * to convert between them.
 */
#include "platform/render/SpriteFactory.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;

TEST(SpriteFactory, ShapesCoverWhereTheyShouldAndStayClearElsewhere)
{
    struct Probe
    {
        float x, y; // fractions of the image, y from the bottom
        bool covered;
    };
    struct Case
    {
        const char* name;
        std::function<SpriteImage()> make;
        std::vector<Probe> probes;
    };
    // Each shape has probes that tell it from a similar one: the ring is clear at its centre where
    // the circle is covered, and the panel is clear in its corner but covered halfway up the same
    // edge. The functions are stored uncalled, so each image is made only when its case runs.
    const std::vector<Case> cases = {
        {"panel",
         [] { return SpriteFactory::RoundedPanel(64, 16.0f); },
         {{0.5f, 0.5f, true}, {0.01f, 0.01f, false}, {0.01f, 0.5f, true}}},
        {"circle",
         [] { return SpriteFactory::Circle(64); },
         {{0.5f, 0.5f, true}, {0.05f, 0.05f, false}, {0.97f, 0.5f, true}}},
        {"ring", [] { return SpriteFactory::Ring(64, 6.0f); }, {{0.5f, 0.5f, false}, {0.95f, 0.5f, true}}},
        {"arrow points right",
         [] { return SpriteFactory::Arrow(64); },
         {{0.85f, 0.5f, true}, {0.15f, 0.2f, false}, {0.15f, 0.5f, true}}},
        {"star points up",
         [] { return SpriteFactory::Star(64); },
         {{0.5f, 0.95f, true}, {0.5f, 0.52f, true}, {0.1f, 0.95f, false}}},
        {"lock",
         [] { return SpriteFactory::Lock(64); },
         {{0.25f, 0.2f, true}, {0.5f, 0.34f, false}, {0.5f, 0.66f, false}, {0.5f, 0.75f, true}}},
        {"coin", [] { return SpriteFactory::Coin(64); }, {{0.5f, 0.5f, true}, {0.02f, 0.02f, false}}},
        {"play", [] { return SpriteFactory::PlayIcon(64); }, {{0.4f, 0.5f, true}, {0.8f, 0.8f, false}}},
        {"pause",
         [] { return SpriteFactory::PauseIcon(64); },
         {{0.33f, 0.5f, true}, {0.5f, 0.5f, false}, {0.67f, 0.5f, true}}},
        {"back points left",
         [] { return SpriteFactory::BackIcon(64); },
         {{0.2f, 0.5f, true}, {0.8f, 0.5f, true}, {0.8f, 0.8f, false}}},
    };
    for (const Case& c : cases)
    {
        const SpriteImage sprite = c.make();
        // The probes below are scaled by a fixed 64, so another width would put them on the wrong
        // pixels.
        ASSERT_EQ(sprite.image.width, 64) << c.name;
        for (const Probe& p : c.probes)
        {
            // Truncates to a pixel index: 0.97 × 64 = 62.08 becomes column 62. A fraction of 1
            // would fall one past the edge.
            const int x = int(p.x * 64.0f), y = int(p.y * 64.0f);
            const uint8_t alpha = sprite.image.AtFromBottom(x, y).a;
            if (p.covered)
                EXPECT_GT(alpha, 200) << c.name << " at " << p.x << "," << p.y;
            else
                EXPECT_LT(alpha, 30) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

TEST(SpriteFactory, PanelBorderCoversTheCornerAndGradientRunsLeftToRight)
{
    const SpriteImage panel = SpriteFactory::RoundedPanel(64, 16.0f);
    // The border must take in the whole corner radius, or the curve would be stretched with the
    // middle; the left and right borders together must still leave some middle to stretch.
    EXPECT_GE(panel.border.x, 16.0f);
    EXPECT_LT(panel.border.x + panel.border.z, 64.0f);
    // Inside the border the panel is plain white, so the centre stretches without artefacts.
    const Image::Rgba mid = panel.image.At(32, 32);
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.a, 255);

    const SpriteImage bar = SpriteFactory::GradientBar(100, 4, Color{0, 0, 0, 1}, Color{1, 1, 1, 1});
    EXPECT_EQ(bar.image.At(0, 2).r, 0);
    EXPECT_EQ(bar.image.At(99, 2).r, 255);
    // The ends fall on the first and last columns, so column 50 is 50/99 of the way: 0.505 × 255
    // is about 129.
    EXPECT_NEAR(bar.image.At(50, 2).r, 129, 2);
}

TEST(SpriteAtlas, PacksTheStandardSetWithoutOverlapAndKeepsEachSpritesPixels)
{
    const std::vector<SpriteImage> sprites = SpriteFactory::StandardSet();
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Build(sprites));
    // Build leaves out repeated names, so equal counts also show that the names in the standard
    // set are unique.
    ASSERT_EQ(atlas.Count(), sprites.size());
    const Image& image = atlas.GetImage();
    std::vector<Rect> texels;
    for (const SpriteImage& sprite : sprites)
    {
        const SpriteAtlas::Entry* entry = atlas.Find(sprite.name);
        ASSERT_NE(entry, nullptr) << sprite.name;
        EXPECT_EQ(entry->size, Vec2(float(sprite.image.width), float(sprite.image.height)));
        EXPECT_EQ(entry->border, sprite.border);
        // Turns the uv rectangle back into atlas texels, which makes the overlap test and the
        // pixel lookup work in whole pixels.
        const Rect t{entry->uv.x * image.width, entry->uv.y * image.height, entry->uv.width * image.width,
                     entry->uv.height * image.height};
        for (const Rect& other : texels)
            EXPECT_FALSE(t.Overlaps(other)) << sprite.name;
        texels.push_back(t);
        // Every texel of the sprite sits where its uv rect says (uv from the bottom).
        for (int y = 0; y < sprite.image.height; y += 7)
            for (int x = 0; x < sprite.image.width; x += 7)
            {
                // Every seventh row and column is sampled. Sprite row 0 is the top, so it lands on
                // the highest row of the rectangle: with t.y = 10 and a height of 64, row 0 is
                // read at 73 and row 63 at 10.
                const Image::Rgba a = sprite.image.At(x, y);
                const Image::Rgba b = image.AtFromBottom(int(t.x) + x, int(t.y + t.height) - 1 - y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                    << sprite.name << " " << x << "," << y;
            }
    }
    EXPECT_EQ(atlas.Find("missing"), nullptr);
}

TEST(SpriteAtlas, RefusesWhatDoesNotFitAndSkipsRepeatedNames)
{
    // Later log searches start from this number, so messages left by other tests cannot satisfy
    // them.
    const uint64_t before = Log::LastNumber();
    SpriteAtlas atlas;
    // Two sprites 200 wide need 400 texels side by side or stacked, and the limit is 256.
    EXPECT_FALSE(atlas.Build({SpriteFactory::Circle(200), SpriteFactory::Star(200)}, 256));
    EXPECT_TRUE(Log::Contains("do not fit", before));
    // The same atlas is built again after the refusal, so a failed build must not spoil the next.
    // Of two sprites with one name the first is kept, hence the size of 16 below.
    EXPECT_TRUE(atlas.Build({SpriteFactory::Circle(16), SpriteFactory::Circle(32)}));
    EXPECT_EQ(atlas.Count(), 1u);
    EXPECT_EQ(atlas.Find("circle")->size.x, 16.0f);
    EXPECT_TRUE(Log::Contains("second sprite named 'circle'", before));
}
