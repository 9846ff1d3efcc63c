/*
 * Compares hand-worked numbers with what the layout answers for rects built through UiFixture.
 * CanvasRect speaks in canvas units, ScreenRect in pixels and the Transform in offsets from the
 * parent's pivot, and the three must agree about one element. Expected values rest on a 1920x1080
 * reference and a 1280x720 start, so the canvas scale is 2/3 until a test sets another resolution.
 * Y grows upwards throughout.
 */
#include "UiTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

namespace uitest
{

namespace
{
::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float tolerance = 0.01f)
{
    // A NaN makes its comparison false, so it ends in the failure below instead of passing.
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
        std::fabs(got.width - want.width) <= tolerance && std::fabs(got.height - want.height) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height << ") want ("
           << want.x << ", " << want.y << ", " << want.width << ", " << want.height << ")";
}
} // namespace

// sizeDelta is added to the span between the anchors, so with equal anchors it is the size itself.
// position is the offset of the pivot from its place between the anchors.
struct LayoutCase
{
    const char* name;
    Vec2 anchorMin, anchorMax, sizeDelta, position, pivot;
    Rect canvasRect;    // in canvas units (1920x1080 at 16:9)
    Vec2 localPosition; // the Transform's, relative to the canvas centre
};

// The top-right row, traced: the anchor is (1920, 1080), the position moves the pivot to (1910,
// 1060), and pivot (1, 1) puts the rect's origin at (1710, 960). Less the canvas centre (960,
// 540), the same pivot gives the local position (950, 520).
TEST(UiLayout, AnchorsPivotsAndSizesPlaceRectsOnTheCanvas)
{
    // clang-format off
    const LayoutCase cases[] = {
        // name                           anchorMin     anchorMax     sizeDelta   position   pivot         canvas rect             local
        {"centred default",             {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0},    {0.5f, 0.5f}, {910, 490, 100, 100},   {0, 0}},
        {"centred offset",              {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50},  {30, -40}, {0.5f, 0.5f}, {940, 475, 100, 50},    {30, -40}},
        {"stretch",                     {0, 0},       {1, 1},       {0, 0},     {0, 0},    {0.5f, 0.5f}, {0, 0, 1920, 1080},     {0, 0}},
        {"stretch inset",               {0, 0},       {1, 1},       {-40, -20}, {0, 0},    {0.5f, 0.5f}, {20, 10, 1880, 1060},   {0, 0}},
        {"stretch width, bottom strip", {0, 0},       {1, 0},       {0, 120},   {0, 0},    {0.5f, 0},    {0, 0, 1920, 120},      {0, -540}},
        {"bottom-left corner",          {0, 0},       {0, 0},       {200, 100}, {10, 20},  {0, 0},       {10, 20, 200, 100},     {-950, -520}},
        {"top-right corner",            {1, 1},       {1, 1},       {200, 100}, {-10, -20},{1, 1},       {1710, 960, 200, 100},  {950, 520}},
        {"pivot top-left at centre",    {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50},  {0, 0},    {0, 1},       {960, 490, 100, 50},    {0, 0}},
    };
    // clang-format on
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UiFixture f;
        Canvas* canvas = f.MakeCanvas();
        RectTransform* rect =
            f.MakeRect("R", canvas, c.anchorMin, c.anchorMax, c.sizeDelta, c.position, c.pivot);
        EXPECT_TRUE(RectNear(rect->CanvasRect(), c.canvasRect));
        const float s = 2.0f / 3.0f; // 1280x720 against 1920x1080
        Rect screen{c.canvasRect.x * s, c.canvasRect.y * s, c.canvasRect.width * s, c.canvasRect.height * s};
        EXPECT_TRUE(RectNear(rect->ScreenRect(), screen));
        EXPECT_NEAR(rect->transform()->localPosition().x, c.localPosition.x, 1e-3f);
        EXPECT_NEAR(rect->transform()->localPosition().y, c.localPosition.y, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().x, c.position.x, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, c.position.y, 1e-3f);
    }
}

// The panel covers (100, 100) to (500, 300). Corner has its centre on the panel's top right, so it
// starts 25 units lower on both axes. Fill spans 200x200, less 10 each way.
TEST(UiLayout, NestedRectsMeasureFromTheParentsRect)
{
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* panel = f.MakeRect("Panel", canvas, {0, 0}, {0, 0}, {400, 200}, {100, 100}, {0, 0});
    RectTransform* corner = f.MakeRect("Corner", panel, {1, 1}, {1, 1}, {50, 50}, {0, 0});
    RectTransform* fill = f.MakeRect("Fill", panel, {0, 0}, {0.5f, 1}, {-10, -10}, {0, 0}, {0, 0});
    EXPECT_TRUE(RectNear(corner->CanvasRect(), {475, 275, 50, 50}));
    // Local positions are y-up offsets from the parent's pivot (here its bottom-left corner).
    EXPECT_NEAR(corner->transform()->localPosition().x, 400.0f, 1e-3f);
    EXPECT_NEAR(corner->transform()->localPosition().y, 200.0f, 1e-3f);
    EXPECT_TRUE(RectNear(fill->CanvasRect(), {100, 100, 190, 190}));

    // Scaling the parent scales the children about its pivot.
    panel->transform()->SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
    // The panel's pivot stays at (100, 100) while the corner's offset doubles to (800, 400). Its
    // centre lands on (900, 500), and the doubled size of 100 starts it at (850, 450).
    EXPECT_TRUE(RectNear(corner->CanvasRect(), {850, 450, 100, 100}));
}

// The scale is sqrt(width / 1920 * height / 1080). For 2560x1080 that is sqrt(1.3333) = 1.1547,
// and for portrait 1080x1920 the two ratios cancel out to 1.
TEST(UiLayout, ScaleFactorIsTheGeometricMeanOfTheScreenRatios)
{
    struct Case
    {
        int width, height;
        float scale;
    };
    const Case cases[] = {{1280, 720, 2.0f / 3.0f},
                          {1920, 1080, 1.0f},
                          {1080, 1920, 1.0f},
                          {2560, 1080, 1.1547005f},
                          {3840, 2160, 2.0f}};
    // One canvas lives through the whole loop, so a new resolution must reach rects that are
    // already laid out.
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* corner = f.MakeRect("Corner", canvas, {1, 1}, {1, 1}, {200, 100}, {-10, -20}, {1, 1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetResolution(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->canvasSize().x * c.scale, static_cast<float>(c.width), 0.01f);
        EXPECT_NEAR(canvas->canvasSize().y * c.scale, static_cast<float>(c.height), 0.01f);
        // A corner-anchored element keeps its offset from that corner on every screen.
        Rect screen = corner->ScreenRect();
        EXPECT_NEAR(screen.xMax(), static_cast<float>(c.width) - 10.0f * c.scale, 0.01f);
        EXPECT_NEAR(screen.yMax(), static_cast<float>(c.height) - 20.0f * c.scale, 0.01f);
        EXPECT_NEAR(screen.width, 200.0f * c.scale, 0.01f);
    }
}

// One zero side is enough to refuse the pair. The height asked for equals the current one, so it
// is the width staying at 1280 that shows the refusal.
TEST(UiLayout, RefusesAnEmptyScreenAndKeepsTheLastSize)
{
    UiFixture f;
    Screen::SetResolution(0, 720);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Log::Contains("screen size 0x720 refused"));
}

TEST(UiLayout, TransformAndAnchoredPositionStayInStep)
{
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    RectTransform* rect = f.MakeRect("R", canvas, {0, 0}, {0, 0}, {100, 100}, {50, 50});
    EXPECT_NEAR(rect->transform()->localPosition().x, -910.0f, 1e-3f);

    // A script (or a tween) moving the Transform moves the element.
    rect->transform()->SetLocalPosition(Vec3(-900.0f, -500.0f, 3.0f));
    // Local (-900, -500) is canvas (60, 40), measured here from the bottom-left anchor. Nothing
    // clamps the rect to the canvas: half its height lies below the pivot, so it starts at y -10.
    EXPECT_NEAR(rect->anchoredPosition().x, 60.0f, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition().y, 40.0f, 1e-3f);
    EXPECT_TRUE(RectNear(rect->CanvasRect(), {10, -10, 100, 100}));

    // Writing the anchored position moves the Transform and keeps its depth.
    rect->SetAnchoredPosition({0, 0});
    EXPECT_EQ(rect->transform()->localPosition(), Vec3(-960.0f, -540.0f, 3.0f));

    // Changing the anchors keeps the anchored position: the element follows the anchors.
    rect->SetAnchors({1, 0}, {1, 0});
    // The anchor is now at canvas x 1920 and the offset is still 0, so local x is 1920 - 960.
    EXPECT_NEAR(rect->transform()->localPosition().x, 960.0f, 1e-3f);
}

TEST(UiLayout, PositiveZRotationTurnsCounterClockwise)
{
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    // At this size the scale is 1, so screen points and canvas units are the same numbers.
    Screen::SetResolution(1920, 1080);
    RectTransform* bar = f.MakeRect("Bar", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20}, {0, 0}, {0, 0.5f});
    bar->transform()->SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    // The bar grew to the right of the centre; turned counter-clockwise it points up.
    EXPECT_TRUE(bar->ContainsScreenPoint({960.0f, 700.0f}));
    // Before the turn the bar covered x 960 to 1160 and held this point, so the hit test must
    // follow the rotation.
    EXPECT_FALSE(bar->ContainsScreenPoint({1110.0f, 540.0f}));
    // ScreenRect bounds the turned shape: width and height swap, and the thickness of 20 lies 10
    // to either side of x 960.
    EXPECT_TRUE(RectNear(bar->ScreenRect(), {950, 540, 20, 200}, 0.05f));
}

} // namespace uitest
