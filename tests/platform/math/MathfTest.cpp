/*
 * Pins scalar helpers to hand-worked values: interpolation, rounding, wrapping, angles in degrees
 * and damped springs. The single-call helpers are checked largely at their edges, where clamping,
 * ties, out-of-range values and the crossing at 0 degrees decide the result. The damping tests
 * also run many steps, feeding each value and velocity into the next call, as the caller holds the
 * spring's state.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

TEST(Mathf, InterpolationClampsAndNeverOvershoots)
{
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Equal ends leave nothing to divide by; the answer is 0, not NaN.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);

    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);

    // from + (to - from)(3t^2 - 2t^3): t = 0.25 gives 0.15625 of the way.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.25f), 11.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.5f), 15.0f);
    // Left unclamped, t = 2 would give 12 - 16 = -4 of the way, landing at -30.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, -1.0f), 10.0f);
}

TEST(Mathf, RoundingSignAndIntegerConversions)
{
    struct Case
    {
        float in;
        int round, floor, ceil;
    };
    // Halves round to the even neighbour: 2.5 to 2 and 3.5 to 4. 1e20 doesn't fit an int, where a
    // plain cast would be undefined, so the ends of the int range are expected.
    const Case cases[] = {
        {2.5f, 2, 2, 3},
        {3.5f, 4, 3, 4},
        {-2.5f, -2, -3, -2},
        {-0.4f, 0, -1, 0},
        {1.6f, 2, 1, 2},
        {-1.6f, -2, -2, -1},
        {0.0f, 0, 0, 0},
        {1e20f, 2147483647, 2147483647, 2147483647},
        {-1e20f, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
    }
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
    EXPECT_FLOAT_EQ(Mathf::Min({3.0f, -1.0f, 7.0f}), -1.0f);
}

TEST(Mathf, RepeatAndPingPongWrap)
{
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 5.0f), 2.0f);
    // std::fmod would give -1 here; Repeat wraps upward instead, -1 + 5 = 4.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 5.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(10.0f, 5.0f), 0.0f);
    // A value a rounding step below zero must not come back as `length`.
    EXPECT_LT(Mathf::Repeat(-1e-8f, 360.0f), 360.0f);
    // Up to 2 and back has a period of 4: 3 is one past the top, 5 wraps to 1, and 4 to 0.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 2.0f), 0.0f);
}

TEST(Mathf, AnglesTakeTheShortWayAcrossZero)
{
    struct Case
    {
        float current, target, delta;
    };
    // Differences lie in (-180, 180], so a half turn reads as 180 in either direction, even from 0
    // to -180. From 0 to 190 the short way is 190 - 360 = -170.
    const Case deltas[] = {
        {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},  {180.0f, 0.0f, 180.0f},
        {0.0f, -180.0f, 180.0f}, {720.0f, 5.0f, 5.0f},    {-90.0f, 90.0f, 180.0f}, {30.0f, 30.0f, 0.0f},
        {0.0f, 190.0f, -170.0f}, {-10.0f, 10.0f, 20.0f},
    };
    for (const Case& c : deltas)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;

    // The result isn't wrapped: 350 plus half of 20 is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 3.0f), 370.0f); // t clamped

    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f); // lands on target as given
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(355.0f, 10.0f, 10.0f), 365.0f);
}

// Expected values follow the spring step by hand: w = 2/smoothTime, x = w dt,
// e = 1/(1 + x + 0.48x^2 + 0.235x^3), change = current - target (clamped to maxSpeed * smoothTime),
// temp = (v + w change) dt, v' = (v - w temp) e, out = target + (change + temp) e.
// First row: w = 6.6667, x = 0.13333, e = 0.87533, change = 350 - 370 = -20, temp = -2.66667,
// v' = 17.7778 * 0.87533 = 15.5615, out = 370 - 22.6667 * 0.87533 = 350.1591.
TEST(Mathf, SmoothDampAngleFollowsTheSpringAcrossZero)
{
    struct Run
    {
        float start, target, smoothTime, maxSpeed, dt;
        // Rows beyond `steps` are zero-filled and not compared.
        float expected[5][2]; // value, velocity after each step
        int steps;
    };
    // In the second run the target becomes 10 - 20 = -10 and change is cut from 20 to 20 * 0.5 =
    // 10, so out is measured from 10 - 10 = 0. With w = 4, x = 0.4, e = 0.67031 and temp = 4, out
    // = 14 * 0.67031 = 9.3844 and v' = -16 * 0.67031 = -10.725.
    const Run runs[] = {
        {350.0f,
         10.0f,
         0.3f,
         Mathf::Infinity,
         0.02f,
         {{350.15914f, 15.56146f},
          {350.58945f, 27.24288f},
          {351.22083f, 35.76985f},
          {351.99647f, 41.74732f},
          {352.87058f, 45.67846f}},
         5},
        // Speed capped at 20 deg/s: the clamped change is 10, so the pull is weaker.
        {10.0f,
         350.0f,
         0.5f,
         20.0f,
         0.1f,
         {{9.38438f, -10.72501f}, {8.04986f, -15.03848f}, {6.42619f, -16.77331f}, {4.68624f, -17.47103f}},
         4},
    };
    for (const Run& run : runs)
    {
        float value = run.start;
        float velocity = 0.0f;
        for (int i = 0; i < run.steps; ++i)
        {
            // The value is fed back unwrapped: the first run climbs toward 370, the second falls
            // toward -10.
            value = Mathf::SmoothDampAngle(value, run.target, velocity, run.smoothTime, run.maxSpeed, run.dt);
            EXPECT_NEAR(value, run.expected[i][0], 1e-3f) << "step " << i << " from " << run.start;
            EXPECT_NEAR(velocity, run.expected[i][1], 1e-3f) << "step " << i << " from " << run.start;
        }
    }
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootAndIgnoresZeroStep)
{
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 500; ++i)
    {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 0.1f, Mathf::Infinity, 0.1f);
        ASSERT_LE(value, 1.0f) << "step " << i;
    }
    EXPECT_FLOAT_EQ(value, 1.0f);

    // A large step would overshoot without the landing check.
    velocity = 50.0f;
    // Here w = 20 and x = 10 give e = 1/294, change = -1 and temp = 15, so the spring alone would
    // reach 1 + 14/294 = 1.048. It lands on 1 with the velocity cleared.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, Mathf::Infinity, 0.5f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.5f, 1.0f, velocity, 0.1f, Mathf::Infinity, 0.0f), 0.5f);
    EXPECT_EQ(velocity, 3.0f);
    velocity = 0.0f;
    // Already at the target with no time passing, a velocity taken as distance over dt would be 0
    // / 0.
    float atTarget = Mathf::SmoothDamp(1.0f, 1.0f, velocity, 0.1f, Mathf::Infinity, 0.0f);
    EXPECT_FALSE(std::isnan(atTarget) || std::isnan(velocity));
}
