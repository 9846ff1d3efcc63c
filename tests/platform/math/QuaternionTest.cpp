#include "platform/math/Quaternion.h"
#include "ExpectVecNear.h"
#include "platform/math/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace
{

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(const Quat& a, const Quat& b, float toleranceDegrees = 1e-2f)
{
    EXPECT_LT(Quaternion::Angle(a, b), toleranceDegrees)
        << "a=(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") b=(" << b.x << "," << b.y << ","
        << b.z << "," << b.w << ")";
}

} // namespace

TEST(Quaternion, EulerConventionsTurnTheAxesAsTheGameExpects)
{
    struct Case
    {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
    };
    const Case cases[] = {
        {{90.0f, 0.0f, 0.0f}, Vector3::forward, Vector3::down},  // positive pitch: nose down
        {{0.0f, 90.0f, 0.0f}, Vector3::forward, Vector3::right}, // positive yaw: forward to right
        {{0.0f, 0.0f, 90.0f}, Vector3::right, Vector3::up},      // positive roll: counter-clockwise
        {{0.0f, 0.0f, 90.0f}, Vector3::up, Vector3::left},
        {{-90.0f, 0.0f, 0.0f}, Vector3::forward, Vector3::up},
        // Roll first, then pitch, then yaw: +X rolls to +Y, pitch takes +Y to +Z, yaw takes +Z to +X;
        // +Y rolls to -X, which pitch leaves alone and yaw takes to +Z.
        {{90.0f, 90.0f, 90.0f}, Vector3::right, Vector3::right},
        {{90.0f, 90.0f, 90.0f}, Vector3::up, Vector3::forward},
        // Pitch 90 puts forward on down; yaw then leaves down alone.
        {{90.0f, 90.0f, 0.0f}, Vector3::forward, Vector3::down},
        // Yaw 90 after pitch 90: +Y was tipped onto +Z, yaw swings it to +X.
        {{90.0f, 90.0f, 0.0f}, Vector3::up, Vector3::right},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVecNear(Quaternion::Rotate(Quaternion::Euler(c.euler), c.input), c.expected);
    }
    ExpectSameRotation(Quaternion::Euler(10.0f, 20.0f, 30.0f),
                       Quaternion::AngleAxis(20.0f, Vector3::up) *
                           Quaternion::AngleAxis(10.0f, Vector3::right) *
                           Quaternion::AngleAxis(30.0f, Vector3::forward));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360)
{
    struct Case
    {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{-10.0f, 0.0f, 0.0f}, {350.0f, 0.0f, 0.0f}},
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{0.0f, 0.0f, -45.0f}, {0.0f, 0.0f, 315.0f}},
        {{30.0f, 370.0f, 720.0f}, {30.0f, 10.0f, 0.0f}},
        {{-30.0f, -60.0f, -120.0f}, {330.0f, 300.0f, 240.0f}},
        {{45.0f, 135.0f, 225.0f}, {45.0f, 135.0f, 225.0f}},
        {{0.0f, 359.99f, 0.0f}, {0.0f, 359.99f, 0.0f}},
        {{0.0f, -0.0001f, 0.0f}, {0.0f, 359.9999f, 0.0f}},
        // Past 90 the same turn reads back with pitch under 90 and the other two flipped.
        {{100.0f, 0.0f, 0.0f}, {80.0f, 180.0f, 180.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 e = Quaternion::EulerAngles(Quaternion::Euler(c.in));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compare on the circle so 359.9999 and 0.0 count as neighbours.
            float diff = std::fabs(std::remainder(e[i] - c.out[i], 360.0f));
            EXPECT_LT(diff, 2e-3f) << "component " << i << " read " << e[i];
        }
    }
}

TEST(Quaternion, EulerRoundTripsIncludingGimbalLock)
{
    for (float x = -180.0f; x <= 180.0f; x += 22.5f)
        for (float y = -180.0f; y <= 180.0f; y += 45.0f)
            for (float z = -180.0f; z <= 180.0f; z += 45.0f)
            {
                Quat q = Quaternion::Euler(x, y, z);
                ExpectSameRotation(Quaternion::Euler(Quaternion::EulerAngles(q)), q);
            }
    // Right at the lock: pitch reads exactly +-90 and the turn survives, whatever yaw and roll share.
    const Vec3 locked[] = {
        {90.0f, 30.0f, 20.0f}, {-90.0f, -45.0f, 10.0f}, {90.0f, 0.0f, 0.0f}, {270.0f, 200.0f, -70.0f}};
    for (const Vec3& e : locked)
    {
        Quat q = Quaternion::Euler(e);
        Vec3 read = Quaternion::EulerAngles(q);
        EXPECT_NEAR(std::fabs(std::remainder(read.x - e.x, 360.0f)), 0.0f, 1e-3f);
        ExpectSameRotation(Quaternion::Euler(read), q);
    }
    // An exact lock built from axes (looking straight down) reports the roll as 0.
    Vec3 down = Quaternion::EulerAngles(Quaternion::LookRotation(Vector3::down, Vector3::forward));
    EXPECT_NEAR(down.x, 90.0f, 1e-3f);
    EXPECT_EQ(down.z, 0.0f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpRight)
{
    Vec3 dir = Vector3::Normalize(Vec3(1.0f, 1.0f, 1.0f));
    Quat q = Quaternion::LookRotation(dir);
    ExpectVecNear(q * Vector3::forward, dir);
    Vec3 localUp = q * Vector3::up;
    EXPECT_NEAR(Vector3::Dot(localUp, dir), 0.0f, 1e-5f);
    EXPECT_GT(localUp.y, 0.0f);
    // +X stays level: it has no component along world up.
    EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);

    ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0.0f, 180.0f, 0.0f));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right),
                       Quaternion::Euler(0.0f, 0.0f, -90.0f));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);

    // Looking straight up or down still points +Z at the target.
    ExpectVecNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    ExpectVecNear(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down);
    Quat degenerate = Quaternion::LookRotation(Vector3::up, Vector3::up);
    EXPECT_FALSE(std::isnan(degenerate.w) || std::isnan(degenerate.x));
}

TEST(Quaternion, FromToAngleAxisAndAngle)
{
    ExpectVecNear(Quaternion::FromToRotation(Vector3::up, Vector3::right) * Vector3::up, Vector3::right);
    ExpectVecNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
    ExpectVecNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward,
                  Vector3::back);
    ExpectSameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);

    float angle = 0.0f;
    Vec3 axis;
    Quaternion::ToAngleAxis(Quaternion::AngleAxis(60.0f, Vec3(0.0f, 2.0f, 0.0f)), angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    ExpectVecNear(axis, Vector3::up);
    Quaternion::ToAngleAxis(Quaternion::identity, angle, axis);
    EXPECT_EQ(angle, 0.0f);
    ExpectSameRotation(Quaternion::AngleAxis(30.0f, Vector3::zero), Quaternion::identity);

    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Euler(0.0f, 10.0f, 0.0f), Quaternion::Euler(0.0f, 350.0f, 0.0f)), 20.0f,
        1e-3f);
    Quat q = Quaternion::Euler(0.0f, 40.0f, 0.0f);
    EXPECT_NEAR(Quaternion::Angle(q, -q), 0.0f, 1e-3f);
    ExpectSameRotation(Quaternion::Inverse(q) * q, Quaternion::identity);
}

TEST(Quaternion, BlendsClampTakeTheShortWayAndRotateTowardsStops)
{
    Quat a = Quaternion::Euler(0.0f, 10.0f, 0.0f);
    Quat b = Quaternion::Euler(0.0f, 350.0f, 0.0f);
    // Through 0, not through 180; also when b is given as its negated twin.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity);
    ExpectSameRotation(Quaternion::Slerp(a, -b, 0.5f), Quaternion::identity);
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::identity);
    ExpectSameRotation(Quaternion::Slerp(a, b, 4.0f), b);
    ExpectSameRotation(Quaternion::Lerp(a, b, -4.0f), a);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, -30.0f, 0.0f));
    Quat wide = Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0.0f, 120.0f, 0.0f), 0.25f);
    ExpectSameRotation(wide, Quaternion::Euler(0.0f, 30.0f, 0.0f));
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(wide, wide)), 1.0f, 1e-6f);

    Quat target = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity, target, 30.0f),
                       Quaternion::Euler(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, target, 120.0f), target);
    ExpectSameRotation(Quaternion::Normalize(QuatXYZW(0.0f, 0.0f, 0.0f, 0.0f)), Quaternion::identity);
}
