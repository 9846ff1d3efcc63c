#include "platform/math/CameraMath.h"
#include "ExpectVecNear.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace
{

// The camera maths goes through matrices and their inverses: a looser match than the vectors'.
constexpr float kCameraTolerance = 1e-4f;

// A camera at (10, 2, -5) looking along +X (yaw 90), 90 degree vertical view, 2:1 aspect, so a
// point at depth d sits on the top edge at height d and on the right edge at sideways 2d.
struct CameraMathTest : ::testing::Test
{
    CameraProjection proj{90.0f, 2.0f, 0.5f, 100.0f};
    Vec3 pos{10.0f, 2.0f, -5.0f};
    Quat rot = Quaternion::Euler(0.0f, 90.0f, 0.0f);

    // World point at camera-local (right, up, depth).
    Vec3 Local(float right, float up, float depth) const { return pos + rot * Vec3(right, up, depth); }
};

} // namespace

TEST_F(CameraMathTest, WorldToViewportCentreCornersAndBehind)
{
    struct Case
    {
        Vec3 local;
        Vec3 viewport;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 4.0f}, {0.5f, 0.5f, 4.0f}},    // centre
        {{-8.0f, -4.0f, 4.0f}, {0.0f, 0.0f, 4.0f}},  // bottom-left corner
        {{8.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 4.0f}},    // top-right corner
        {{8.0f, -4.0f, 4.0f}, {1.0f, 0.0f, 4.0f}},   // bottom-right corner
        {{4.0f, 1.0f, 4.0f}, {0.75f, 0.625f, 4.0f}}, // inside
        // Behind the camera: the divide by the negative depth mirrors x and y.
        {{4.0f, 1.0f, -4.0f}, {0.25f, 0.375f, -4.0f}},
        {{0.0f, 0.0f, -10.0f}, {0.5f, 0.5f, -10.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.local.x << "," << c.local.y << "," << c.local.z);
        Vec3 world = Local(c.local.x, c.local.y, c.local.z);
        Vec3 v = WorldToViewportPoint(proj, pos, rot, world);
        ExpectVecNear(v, c.viewport, kCameraTolerance);
        ExpectVecNear(WorldToScreenPoint(proj, pos, rot, world, 1280.0f, 640.0f),
                      Vec3(c.viewport.x * 1280.0f, c.viewport.y * 640.0f, c.viewport.z), 1e-2f);
        if (c.local.z > 0.0f) ExpectVecNear(ViewportToWorldPoint(proj, pos, rot, v), world, kCameraTolerance);
    }
    // A point in the camera's own plane gives finite numbers.
    Vec3 side = WorldToViewportPoint(proj, pos, rot, Local(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    EXPECT_NEAR(side.z, 0.0f, 1e-5f);
}

TEST_F(CameraMathTest, RaysStartOnTheNearPlaneAndHitWhatTheyProject)
{
    Vec3 target = Local(3.0f, -1.0f, 6.0f);
    Vec3 v = WorldToViewportPoint(proj, pos, rot, target);
    Ray ray = ViewportPointToRay(proj, pos, rot, v);
    EXPECT_NEAR(Vector3::Magnitude(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(ray.origin - pos, rot * Vector3::forward), proj.nearClip, 1e-4f);
    ExpectVecNear(ray.GetPoint(Vector3::Distance(ray.origin, target)), target, 1e-3f);

    Ray centre = ScreenPointToRay(proj, pos, rot, Vec3(640.0f, 320.0f, 0.0f), 1280.0f, 640.0f);
    ExpectVecNear(centre.direction, Vector3::right, 1e-5f);
    ExpectVecNear(centre.origin, pos + Vec3(0.5f, 0.0f, 0.0f), kCameraTolerance);
}

TEST_F(CameraMathTest, ProjectionAndViewMatricesAgreeWithViewportMath)
{
    Mat4 viewProj = PerspectiveMatrix(proj) * ViewMatrix(pos, rot);
    const Vec3 locals[] = {{0.0f, 0.0f, 4.0f}, {4.0f, 1.0f, 4.0f}, {-3.0f, 2.5f, 9.0f}};
    for (const Vec3& l : locals)
    {
        Vec3 world = Local(l.x, l.y, l.z);
        Vec4 clip = viewProj * Vec4(world, 1.0f);
        EXPECT_NEAR(clip.w, l.z, 1e-4f);
        Vec3 v = WorldToViewportPoint(proj, pos, rot, world);
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-5f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-5f);
    }
    // Near and far planes land on NDC depth -1 and +1.
    EXPECT_NEAR(Matrix::MultiplyPoint(viewProj, Local(0.0f, 0.0f, proj.nearClip)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(Matrix::MultiplyPoint(viewProj, Local(0.0f, 0.0f, proj.farClip)).z, 1.0f, 1e-4f);
}

TEST(Matrix, TrsAndItsInversesRoundTrip)
{
    Vec3 pos(1.0f, -2.0f, 3.0f);
    Quat rot = Quaternion::Euler(20.0f, -70.0f, 35.0f);
    Vec3 scale(2.0f, 0.5f, 3.0f);
    Mat4 m = Matrix::TRS(pos, rot, scale);
    Vec3 p(0.3f, 4.0f, -1.5f);

    ExpectVecNear(Matrix::MultiplyPoint3x4(m, p), pos + rot * (scale * p), kCameraTolerance);
    ExpectVecNear(Matrix::MultiplyPoint(m, p), pos + rot * (scale * p), kCameraTolerance);
    ExpectVecNear(Matrix::MultiplyVector(m, p), rot * (scale * p), kCameraTolerance);
    ExpectVecNear(
        Matrix::MultiplyPoint3x4(Matrix::InverseTRS(pos, rot, scale), Matrix::MultiplyPoint3x4(m, p)), p,
        kCameraTolerance);
    ExpectVecNear(Matrix::MultiplyPoint3x4(Matrix::InverseAffine(m), Matrix::MultiplyPoint3x4(m, p)), p,
                  kCameraTolerance);
    ExpectVecNear(Matrix::MultiplyPoint3x4(Matrix::Inverse(m), Matrix::MultiplyPoint3x4(m, p)), p,
                  kCameraTolerance);

    ExpectVecNear(Matrix::GetPosition(m), pos, kCameraTolerance);
    ExpectVecNear(Matrix::GetLossyScale(m), scale, kCameraTolerance);
    EXPECT_LT(Quaternion::Angle(Matrix::GetRotation(m), rot), 1e-2f);

    // A singular matrix inverts to identity instead of infinities.
    Mat4 flat = Matrix::TRS(pos, rot, Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Matrix::Inverse(flat), Matrix::identity);
    EXPECT_EQ(Matrix::InverseAffine(flat), Matrix::identity);
}
