/*
 * Pins the conventions of the basic math types with small exact cases: quaternion argument order,
 * colour arithmetic including alpha, and which rectangle edges count as inside.
 */
#include "platform/math/Types.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(MathTypes, QuatXYZWKeepsComponentOrder)
{
    Quat q = QuatXYZW(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(q.x, 0.1f);
    EXPECT_EQ(q.y, 0.2f);
    EXPECT_EQ(q.z, 0.3f);
    EXPECT_EQ(q.w, 0.9f);
}

TEST(MathTypes, ColorDefaultsOperatorsAndLerp)
{
    EXPECT_EQ(Color{}, Color::Clear());
    EXPECT_EQ(Color::White() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::Red() * Color::Gray(), (Color{0.5f, 0.0f, 0.0f, 1.0f}));
    // Sums are not clamped and alpha is added like any channel: two opaque colours give alpha 1 +
    // 1 = 2.
    EXPECT_EQ(Color::Red() + Color::Blue(), (Color{1.0f, 0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(ColorLerp(Color::Black(), Color::White(), 0.25f), (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(ColorLerp(Color::Black(), Color::White(), 3.0f), Color::White());
    EXPECT_EQ(ColorLerp(Color::Black(), Color::White(), -3.0f), Color::Black());
    EXPECT_EQ(Color::White().WithAlpha(0.0f), (Color{1.0f, 1.0f, 1.0f, 0.0f}));
}

TEST(MathTypes, RectEdgesCentreAndContainment)
{
    Rect r{10.0f, 20.0f, 30.0f, 40.0f};
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_EQ(r.center(), Vec2(25.0f, 40.0f));
    EXPECT_EQ(Rect::MinMaxRect(10.0f, 20.0f, 40.0f, 60.0f), r);
    // Containment is half-open. With x 10 and width 30, points from 10 up to but not including 40
    // are inside, so rectangles that merely share an edge do not overlap.
    EXPECT_TRUE(r.Contains({10.0f, 20.0f}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40.0f, 30.0f})); // max edge belongs to the neighbour
    EXPECT_FALSE(r.Contains({9.9f, 30.0f}));
    EXPECT_TRUE(r.Overlaps({35.0f, 55.0f, 10.0f, 10.0f}));
    EXPECT_FALSE(r.Overlaps({40.0f, 20.0f, 10.0f, 10.0f}));
}
