/*
 * Checks a friction curve that rises from zero to a peak, falls to a lower value and stays there,
 * by evaluating it at chosen slips. The tests cover known points and sign, slopes at the origin
 * and joints, and slips that leave a section with no width.
 */
#include "platform/physics/FrictionCurve.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(FrictionCurve, PassesThroughItsPointsAndIsOdd)
{
    const FrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case
    {
        float slip, value;
    };
    // At half the peak slip the expected value is 1 - (1 - 0.5)^2 = 0.75; past 0.8 it stays 0.5,
    // and a negative slip flips the sign.
    for (const Case k : {Case{0.0f, 0.0f}, Case{0.2f, 0.75f}, Case{0.4f, 1.0f}, Case{0.6f, 0.75f},
                         Case{0.8f, 0.5f}, Case{3.0f, 0.5f}, Case{-0.4f, -1.0f}, Case{-5.0f, -0.5f}})
        EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << "slip " << k.slip;
}

TEST(FrictionCurve, SlopesAtTheOriginAndSmoothAtBothJoints)
{
    const FrictionCurve c{0.2f, 1.2f, 0.5f, 0.75f, 1.0f};
    const float h = 1e-3f;
    const auto slope = [&](float s) { return (c.Evaluate(s + h) - c.Evaluate(s - h)) / (2.0f * h); };
    EXPECT_NEAR(slope(0.0f), 2.0f * 1.2f / 0.2f, 0.05f);
    for (float joint : {0.2f, 0.5f})
    {
        // Each side is measured alone, since a central difference could average a kink away.
        EXPECT_NEAR((c.Evaluate(joint) - c.Evaluate(joint - h)) / h, 0.0f, 0.05f) << joint;
        EXPECT_NEAR((c.Evaluate(joint + h) - c.Evaluate(joint)) / h, 0.0f, 0.05f) << joint;
    }
}

TEST(FrictionCurve, DegenerateSlipsStayFinite)
{
    // A peak at slip 0 leaves no rising section, and dividing by its width would not be finite.
    const FrictionCurve zeroExtremum{0.0f, 1.0f, 0.5f, 0.5f, 1.0f};
    EXPECT_NEAR(zeroExtremum.Evaluate(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(zeroExtremum.Evaluate(1.0f), 0.5f, 1e-6f);
    // The rise still spans 0 to 0.5, giving 0.75 halfway, but at 0.5 the curve is already at its
    // final 0.4.
    const FrictionCurve asymptoteBeforeExtremum{0.5f, 1.0f, 0.3f, 0.4f, 1.0f};
    EXPECT_NEAR(asymptoteBeforeExtremum.Evaluate(0.5f), 0.4f, 1e-6f);
    EXPECT_NEAR(asymptoteBeforeExtremum.Evaluate(0.25f), 0.75f, 1e-6f);
}
