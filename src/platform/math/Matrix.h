#pragma once

// 4x4 transform helpers. Matrices are glm's column-major Mat4 and act on column vectors
// (m * v), so TRS applies scale, then rotation, then translation.

#include "platform/math/Types.h"

namespace eng::Matrix
{

inline constexpr Mat4 identity{1.0f};

Mat4 Translate(const Vec3& position);
Mat4 Rotate(const Quat& rotation);
Mat4 Scale(const Vec3& scale);
// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

// General inverse; a singular matrix gives the identity rather than infinities.
Mat4 Inverse(const Mat4& m);
// Inverse of TRS(position, rotation, scale) built directly (exact, cheap); a zero scale
// component inverts to zero on that axis.
Mat4 InverseTRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
// Inverse of a matrix whose last row is (0, 0, 0, 1); singular upper 3x3 gives identity.
Mat4 InverseAffine(const Mat4& m);
Mat4 Transpose(const Mat4& m);
float Determinant(const Mat4& m);

// Transforms a point with the full matrix, dividing by w (for projections); w == 0 skips the divide.
Vec3 MultiplyPoint(const Mat4& m, const Vec3& point);
// Transforms a point by the affine part only (faster; no projective divide).
Vec3 MultiplyPoint3x4(const Mat4& m, const Vec3& point);
// Transforms a direction: rotation and scale, no translation.
Vec3 MultiplyVector(const Mat4& m, const Vec3& vector);

// Parts of an affine transform.
Vec3 GetPosition(const Mat4& m);
// Length of each basis column (always positive).
Vec3 GetLossyScale(const Mat4& m);
// Rotation of the basis with scale removed.
Quat GetRotation(const Mat4& m);

} // namespace eng::Matrix
