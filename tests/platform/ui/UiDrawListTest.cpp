/*
 * Checks what BuildUiDrawList makes of live canvases: a flat list of quads and texts in painting
 * order, with rects in screen pixels. A test fills a SpriteTable, lays out widgets through
 * UiFixture, runs the builder and reads the elements by index, so the order in which widgets are
 * made matters to the checks. The 1280x720 screen gives a canvas scale of 2/3, which the expected
 * sizes carry.
 */
#include "UiTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteTable.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"

#include <gtest/gtest.h>

namespace uitest
{

// The Hud's bar, label and panel become elements 0 to 2 and the overlay's cover element 3. Group
// has no graphic and adds none, and the inactive Hidden is left out.
TEST(UiDrawList, CanvasesEmitQuadsAndTextInDrawingOrderWithGroupAlpha)
{
    UiFixture f;
    SpriteTable sprites;
    sprites.Register("bar", {TextureHandle{7}, {64, 16}, {0, 0, 0, 0}});
    sprites.Register("panel", {TextureHandle{8}, {64, 64}, {16, 16, 16, 16}});

    Canvas* overlay = f.MakeCanvas("Overlay", 1);
    Canvas* hud = f.MakeCanvas("Hud", 0);
    f.MakeRect("Cover", overlay, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();

    RectTransform* group = f.MakeRect("Group", hud, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    group->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* bar = f.MakeRect("Bar", group, {0, 0}, {0, 0}, {300, 60}, {0, 0}, {0, 0})
                     ->gameObject()
                     ->AddComponent<Image>();
    bar->SetSprite("bar");
    bar->SetColor({1, 1, 1, 0.8f});
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.4f);
    Text* label = f.MakeRect("Label", group, Vec2(0.5f), Vec2(0.5f), {600, 90}, {0, 0})
                      ->gameObject()
                      ->AddComponent<Text>();
    label->SetText("45 %");
    label->SetFontSize(30);
    label->SetAlignment(TextAnchor::MiddleCenter);
    Image* panel = f.MakeRect("Panel", hud, Vec2(0.5f), Vec2(0.5f), {300, 300}, {0, 0})
                       ->gameObject()
                       ->AddComponent<Image>();
    panel->SetSprite("panel");
    panel->SetType(ImageType::Sliced);
    f.MakeRect("Hidden", hud, Vec2(0.5f), Vec2(0.5f), {10, 10}, {0, 0})->gameObject()->AddComponent<Image>();
    GameObject::Find("Hud/Hidden")->SetActive(false);

    UiDrawList list;
    BuildUiDrawList(f.ui(), &sprites, list);
    ASSERT_EQ(list.elements.size(), 4u);

    // std::get throws if the element is of the other kind, so these reads check the kind as well
    // as the order.
    const auto& quad = std::get<UiQuad>(list.elements[0]);
    const float s = 2.0f / 3.0f;
    EXPECT_NEAR(quad.rect.x, 0.0f, 1e-3f);
    // The quad keeps its full 200x40 pixels although 0.4 of it is filled: the fill travels beside
    // the rect as a method and an amount.
    EXPECT_NEAR(quad.rect.width, 300.0f * s, 1e-3f);
    EXPECT_NEAR(quad.rect.height, 60.0f * s, 1e-3f);
    EXPECT_EQ(quad.texture.id, 7u);
    EXPECT_NEAR(quad.color.a, 0.4f, 1e-6f); // 0.8 colour alpha x 0.5 group alpha
    EXPECT_EQ(quad.fillMethod, UiFillMethod::Horizontal);
    EXPECT_FLOAT_EQ(quad.fillAmount, 0.4f);
    EXPECT_FLOAT_EQ(quad.rotation, 0.0f);

    const auto& text = std::get<UiText>(list.elements[1]);
    EXPECT_EQ(text.text, "45 %");
    // Font sizes follow the canvas scale too: 30 x 2/3 = 20.
    EXPECT_NEAR(text.fontSize, 20.0f, 1e-4f);
    EXPECT_EQ(text.alignH, TextAlignH::Center);
    EXPECT_EQ(text.alignV, TextAlignV::Middle);
    EXPECT_NEAR(text.color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(text.rect.center().x, 640.0f, 1e-3f);

    const auto& sliced = std::get<UiQuad>(list.elements[2]);
    // Border and texture size stay in texture pixels, and the canvas scale comes separately as
    // sliceScale.
    EXPECT_EQ(sliced.sliceBorder, Vec4(16.0f));
    EXPECT_EQ(sliced.textureSize, Vec2(64.0f));
    EXPECT_NEAR(sliced.sliceScale, s, 1e-6f);
    EXPECT_EQ(sliced.fillMethod, UiFillMethod::None);

    // The overlay canvas sorts above the HUD although it was built first.
    const auto& cover = std::get<UiQuad>(list.elements[3]);
    EXPECT_NEAR(cover.rect.width, 1280.0f, 1e-3f);
    EXPECT_NEAR(cover.rect.height, 720.0f, 1e-3f);
}

// Arrow's pivot is the middle of its left edge, 150 units or 100 pixels right of the centre. Its
// quad holds the rect as it lies before the turn, with the pivot and the angle beside it.
TEST(UiDrawList, RotatedElementsTurnAboutTheirPivotAndUnknownSpritesDrawPlain)
{
    UiFixture f;
    SpriteTable sprites;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* arrow = f.MakeRect("Arrow", canvas, Vec2(0.5f), Vec2(0.5f), {90, 30}, {150, 0}, {0, 0.5f});
    arrow->transform()->SetLocalEulerAngles(Vec3(0, 0, 90));
    Image* image = arrow->gameObject()->AddComponent<Image>();
    image->SetSprite("missing");
    RawImage* raw = f.MakeRect("Frame", canvas, Vec2(0.5f), Vec2(0.5f), {10, 10}, {0, 0})
                        ->gameObject()
                        ->AddComponent<RawImage>();
    raw->SetTexture(TextureHandle{42});
    raw->SetUvRect({0, 0, 0.5f, 1});

    // Taken before the first build, so the count below covers the warnings of both.
    uint64_t mark = Log::LastNumber();
    UiDrawList list;
    BuildUiDrawList(f.ui(), &sprites, list);
    BuildUiDrawList(f.ui(), &sprites, list); // appends; the warning is not repeated
    // Two elements from each build; the checks read the first build's pair.
    ASSERT_EQ(list.elements.size(), 4u);
    const auto& quad = std::get<UiQuad>(list.elements[0]);
    EXPECT_NEAR(quad.rotation, 90.0f, 1e-4f);
    EXPECT_NEAR(quad.pivot.x, 640.0f + 100.0f, 1e-3f);
    EXPECT_NEAR(quad.pivot.y, 360.0f, 1e-3f);
    EXPECT_NEAR(quad.rect.x, quad.pivot.x, 1e-3f);
    EXPECT_NEAR(quad.rect.width, 60.0f, 1e-3f);
    // A sprite that is not in the table still yields a quad, but one without a texture.
    EXPECT_FALSE(quad.texture);
    const auto lines = Log::LinesAfter(mark);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("'missing'") != std::string::npos; }),
              1);
    const auto& frame = std::get<UiQuad>(list.elements[1]);
    EXPECT_EQ(frame.texture.id, 42u);
    // The uv rect is a share of the texture, here its left half, so the canvas scale leaves it
    // alone.
    EXPECT_EQ(frame.uv, (Rect{0, 0, 0.5f, 1}));
}

} // namespace uitest
