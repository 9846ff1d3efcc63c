/*
 * Projects points through a perspective camera and back again. The forward path goes from world to
 * camera space, then to viewport units and pixels; the reverse path turns pixels into viewport
 * units and scales them out to a depth, and rays are built on that result. PerspectiveMatrix and
 * ViewMatrix express the same projection as matrices. The functions keep no state, and they
 * normalise the camera rotation before using it.
 */
#include "platform/math/CameraMath.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

#include <cmath>

namespace eng
{

namespace
{

// Half the height of the view at depth 1: a 60 degree field of view gives tan(30), about 0.577.
float TanHalfFov(const CameraProjection& projection)
{
    return std::tan(projection.fieldOfView * Mathf::Deg2Rad * 0.5f);
}

// Scales x and y only; z is a depth and passes through. An empty view counts as one pixel wide or
// high, which avoids a division by zero.
Vec3 ToViewport(const Vec3& screenPoint, float pixelWidth, float pixelHeight)
{
    float w = pixelWidth > 0.0f ? pixelWidth : 1.0f;
    float h = pixelHeight > 0.0f ? pixelHeight : 1.0f;
    return {screenPoint.x / w, screenPoint.y / h, screenPoint.z};
}

} // namespace

Mat4 PerspectiveMatrix(const CameraProjection& projection)
{
    float t = TanHalfFov(projection);
    float n = projection.nearClip;
    float f = projection.farClip;
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (projection.aspect * t);
    m[1][1] = 1.0f / t;
    // With m[3][2] this fixes the depth range. For near 1 and far 3 the terms are 2 and -3: depth
    // 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
    m[2][2] = (f + n) / (f - n);
    // glm indexes the column first, so this copies view z into clip w.
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * f * n / (f - n);
    return m;
}

Mat4 ViewMatrix(const Vec3& camPos, const Quat& camRot)
{
    // The inverse of the camera's rigid transform: R^T * translate(-camPos).
    Mat4 m = glm::transpose(glm::mat4_cast(Quaternion::Normalize(camRot)));
    // The translation is rotated as well, so that camPos itself lands on the view origin.
    m[3] = Vec4(-(glm::mat3(m) * camPos), 1.0f);
    return m;
}

Vec3 WorldToViewportPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                          const Vec3& worldPoint)
{
    Vec3 local = Quaternion::Inverse(Quaternion::Normalize(camRot)) * (worldPoint - camPos);
    float t = TanHalfFov(projection);
    float w = local.z;
    // Only the divisor is replaced; the returned depth stays 0.
    if (w == 0.0f) w = 1e-7f;
    float ndcX = local.x / (w * t * projection.aspect);
    float ndcY = local.y / (w * t);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

Vec3 ViewportToWorldPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                          const Vec3& viewportPoint)
{
    float t = TanHalfFov(projection);
    float depth = viewportPoint.z;
    // Multiplying by depth undoes the perspective divide. At depth 0 every viewport point falls on
    // camPos.
    Vec3 local((viewportPoint.x * 2.0f - 1.0f) * t * projection.aspect * depth,
               (viewportPoint.y * 2.0f - 1.0f) * t * depth, depth);
    return camPos + Quaternion::Normalize(camRot) * local;
}

Ray ViewportPointToRay(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                       const Vec3& viewportPoint)
{
    Vec3 onNear = ViewportToWorldPoint(projection, camPos, camRot,
                                       Vec3(viewportPoint.x, viewportPoint.y, projection.nearClip));
    Vec3 direction = Vector3::Normalize(onNear - camPos);
    // With a near distance of 0 both points coincide and leave no direction, so the camera's
    // forward axis is used.
    if (direction == Vector3::zero) direction = Quaternion::Normalize(camRot) * Vector3::forward;
    return {onNear, direction};
}

Vec3 WorldToScreenPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                        const Vec3& worldPoint, float pixelWidth, float pixelHeight)
{
    Vec3 v = WorldToViewportPoint(projection, camPos, camRot, worldPoint);
    // The depth stays in metres.
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

Vec3 ScreenToWorldPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                        const Vec3& screenPoint, float pixelWidth, float pixelHeight)
{
    return ViewportToWorldPoint(projection, camPos, camRot, ToViewport(screenPoint, pixelWidth, pixelHeight));
}

Ray ScreenPointToRay(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                     const Vec3& screenPoint, float pixelWidth, float pixelHeight)
{
    return ViewportPointToRay(projection, camPos, camRot, ToViewport(screenPoint, pixelWidth, pixelHeight));
}

} // namespace eng
