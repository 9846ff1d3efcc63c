/*
 * Builds, inverts, applies and takes apart 4x4 transforms. The code relies on glm's column-first
 * layout: columns 0 to 2 hold the scaled axes and column 3 the translation. TRS writes these
 * columns directly, InverseTRS undoes it from the same three inputs, and the getters read them
 * back. Rotations are normalised on the way in, so a quaternion that has drifted from unit length
 * adds no scale.
 */
#include "platform/math/Matrix.h"

#include "platform/math/Quaternion.h"

#include <cmath>

namespace eng::Matrix
{

Mat4 Translate(const Vec3& position)
{
    Mat4 m(1.0f);
    m[3] = Vec4(position, 1.0f);
    return m;
}

Mat4 Rotate(const Quat& rotation)
{
    return glm::mat4_cast(Quaternion::Normalize(rotation));
}

Mat4 Scale(const Vec3& scale)
{
    Mat4 m(1.0f);
    m[0][0] = scale.x;
    m[1][1] = scale.y;
    m[2][2] = scale.z;
    return m;
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    Mat4 m = Rotate(rotation);
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
    // rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

Mat4 Inverse(const Mat4& m)
{
    float det = glm::determinant(m);
    // The finite test also catches NaN entries and a determinant that overflowed.
    if (det == 0.0f || !std::isfinite(det)) return identity;
    return glm::inverse(m);
}

Mat4 InverseTRS(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    auto reciprocal = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    Vec3 invScale(reciprocal(scale.x), reciprocal(scale.y), reciprocal(scale.z));
    // (T R S)^-1 = S^-1 R^T T^-1: rows of R^T scaled by 1/s, then the translated origin.
    Mat4 rt = glm::transpose(Rotate(rotation));
    Mat4 m(1.0f);
    // Here the inverse scale stands on the left, so it is picked by row, where TRS scales by
    // column.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            m[col][row] = rt[col][row] * invScale[row];
    // Uses the inverted 3x3 part, so that position maps back to the origin.
    Vec3 t = -(glm::mat3(m) * position);
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 InverseAffine(const Mat4& m)
{
    // Takes the upper 3x3 part; the last row of m is not read.
    glm::mat3 linear(m);
    float det = glm::determinant(linear);
    if (det == 0.0f || !std::isfinite(det)) return identity;
    glm::mat3 inv = glm::inverse(linear);
    Mat4 result(inv);
    result[3] = Vec4(-(inv * Vec3(m[3])), 1.0f);
    return result;
}

Mat4 Transpose(const Mat4& m)
{
    return glm::transpose(m);
}
float Determinant(const Mat4& m)
{
    return glm::determinant(m);
}

Vec3 MultiplyPoint(const Mat4& m, const Vec3& point)
{
    Vec4 p = m * Vec4(point, 1.0f);
    if (p.w == 0.0f) return Vec3(p);
    return Vec3(p) / p.w;
}

Vec3 MultiplyPoint3x4(const Mat4& m, const Vec3& point)
{
    return Vec3(m * Vec4(point, 1.0f));
}
Vec3 MultiplyVector(const Mat4& m, const Vec3& vector)
{
    return glm::mat3(m) * vector;
}

Vec3 GetPosition(const Mat4& m)
{
    return Vec3(m[3]);
}

Vec3 GetLossyScale(const Mat4& m)
{
    // A length has no sign, so a scale of -2 reads back as 2.
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

Quat GetRotation(const Mat4& m)
{
    Vec3 s = GetLossyScale(m);
    // A collapsed axis has no direction left and would divide by zero below.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return Quaternion::identity;
    glm::mat3 basis(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z);
    return Quaternion::Normalize(glm::quat_cast(basis));
}

} // namespace eng::Matrix
