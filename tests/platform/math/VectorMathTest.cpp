/*
 * Checks the vector helpers against hand-computed results and against the scalar spring in Mathf.
 * The cases fix the handedness and sign of rotations, the results for zero or tiny input, and the
 * clamping of blend factors and steps. SmoothDamp is the one helper here with state between calls:
 * the caller keeps the velocity and passes it back each step.
 */
#include "platform/math/VectorMath.h"
#include "ExpectVecNear.h"
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

TEST(Vector3, CrossFollowsTheLeftHandedAxes)
{
    ExpectVecNear(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    ExpectVecNear(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    ExpectVecNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    // The sign follows the cross product: forward x right points along up, so this turn is
    // positive, and the turn to the left is negative.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
}

TEST(Vector3, NormalizeAndAngleAreSafeForTinyAndZeroVectors)
{
    ExpectVecNear(Vector3::Normalize(Vec3(3.0f, 0.0f, 4.0f)), Vec3(0.6f, 0.0f, 0.8f));
    // A length of 5e-6 already counts as zero, and the result is the exact zero vector, not a
    // noisy direction.
    EXPECT_EQ(Vector3::Normalize(Vec3(5e-6f, 0.0f, 0.0f)), Vector3::zero);
    EXPECT_EQ(Vector3::Normalize(Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector2::Normalize(Vector2::zero), Vector2::zero);

    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vec3(2.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 0.0f)), 45.0f);
    // Small angles stay accurate (acos of a dot product would round this to 0).
    float tiny = 0.01f * Mathf::Deg2Rad;
    // The cosine of 0.01 degrees is about 1 - 1.5e-8, which a float rounds to 1, so a method based
    // on acos alone would lose the angle.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vec3(std::sin(tiny), 0.0f, std::cos(tiny))), 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, Vec2(-1.0f, -1.0f)), 135.0f);
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength)
{
    // Lengths 1 and 3 blend to 2 while the direction turns 45 degrees, giving about (1.41, 0,
    // 1.41).
    Vec3 mid = Vector3::Slerp(Vector3::forward, 3.0f * Vector3::right, 0.5f);
    float s = std::sqrt(0.5f);
    ExpectVecNear(mid, 2.0f * Vec3(s, 0.0f, s));
    ExpectVecNear(Vector3::Slerp(Vector3::forward, 3.0f * Vector3::right, 2.0f), 3.0f * Vector3::right);
    ExpectVecNear(Vector3::Slerp(Vector3::forward, 3.0f * Vector3::right, -1.0f), Vector3::forward);

    // Opposite directions still turn (through some perpendicular) instead of collapsing to zero.
    Vec3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    // Which perpendicular is taken is left open, so only length and right angle are checked.
    EXPECT_NEAR(Vector3::Magnitude(half), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0.0f, 1e-5f);
    // A zero end falls back to a straight blend.
    ExpectVecNear(Vector3::Slerp(Vector3::zero, Vec3(0.0f, 2.0f, 0.0f), 0.5f), Vector3::up);
}

TEST(Vector3, ProjectionsClampsAndSteps)
{
    Vec3 v(3.0f, 4.0f, 5.0f);
    // The axis need not be unit length: 8 / 4 = 2 times the axis gives 4.
    ExpectVecNear(Vector3::Project(v, Vec3(0.0f, 2.0f, 0.0f)), Vec3(0.0f, 4.0f, 0.0f));
    ExpectVecNear(Vector3::Project(v, Vector3::zero), Vector3::zero);
    ExpectVecNear(Vector3::ProjectOnPlane(v, Vector3::up), Vec3(3.0f, 0.0f, 5.0f));
    ExpectVecNear(Vector3::Reflect(Vec3(1.0f, -1.0f, 0.0f), Vector3::up), Vec3(1.0f, 1.0f, 0.0f));
    ExpectVecNear(Vector3::ClampMagnitude(Vec3(0.0f, 0.0f, 10.0f), 2.0f), Vec3(0.0f, 0.0f, 2.0f));
    ExpectVecNear(Vector3::ClampMagnitude(Vec3(0.0f, 0.0f, 1.0f), 2.0f), Vec3(0.0f, 0.0f, 1.0f));
    ExpectVecNear(Vector3::MoveTowards(Vector3::zero, Vec3(0.0f, 0.0f, 10.0f), 4.0f), Vec3(0.0f, 0.0f, 4.0f));
    ExpectVecNear(Vector3::MoveTowards(Vector3::zero, Vec3(0.0f, 0.0f, 1.0f), 4.0f), Vec3(0.0f, 0.0f, 1.0f));
    ExpectVecNear(Vector3::Lerp(Vector3::zero, Vector3::one, 7.0f), Vector3::one);
    ExpectVecNear(Vector3::Scale(Vec3(1.0f, 2.0f, 3.0f), Vec3(2.0f, 3.0f, 4.0f)), Vec3(2.0f, 6.0f, 12.0f));
}

TEST(Vector3, SmoothDampMatchesTheScalarSpringAndRespectsMaxSpeed)
{
    // Along one axis the vector spring is the scalar spring.
    Vec3 p = Vector3::zero;
    Vec3 pv = Vector3::zero;
    float s = 0.0f;
    float sv = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        p = Vector3::SmoothDamp(p, Vec3(0.0f, 0.0f, 10.0f), pv, 0.4f, Mathf::Infinity, 0.05f);
        s = Mathf::SmoothDamp(s, 10.0f, sv, 0.4f, Mathf::Infinity, 0.05f);
        EXPECT_NEAR(p.z, s, 1e-4f);
        EXPECT_NEAR(pv.z, sv, 1e-4f);
    }

    // With a speed cap the point never moves faster than maxSpeed.
    Vec3 q = Vector3::zero;
    Vec3 qv = Vector3::zero;
    for (int i = 0; i < 50; ++i)
    {
        Vec3 before = q;
        // The target lies on a diagonal so that a cap applied per axis would show: it would allow
        // about 0.141 a step, against 5 * 0.02 = 0.1 plus one percent for rounding.
        q = Vector3::SmoothDamp(q, Vec3(100.0f, 0.0f, 100.0f), qv, 0.2f, 5.0f, 0.02f);
        EXPECT_LE(Vector3::Distance(before, q), 5.0f * 0.02f * 1.01f);
    }
}
