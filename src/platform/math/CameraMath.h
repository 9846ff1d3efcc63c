#pragma once

// Camera math for a perspective camera, usable headless. View space is the camera's own local
// space: +X right, +Y up, +Z forward (left-handed, like the world). Viewport coordinates run
// 0..1 from the bottom-left of the view; screen coordinates are pixels from the bottom-left.

#include "platform/math/Types.h"

namespace eng
{

struct CameraProjection
{
    float fieldOfView = 60.0f;   // vertical field of view, degrees, 0..180 exclusive
    float aspect = 16.0f / 9.0f; // width / height of the view
    float nearClip = 0.3f;       // metres to the near plane, > 0
    float farClip = 1000.0f;     // metres to the far plane, > nearClip
};

struct Ray
{
    Vec3 origin{0.0f, 0.0f, 0.0f};    // world point the ray starts from
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit direction

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// View space to clip space with w = view depth; the near plane maps to NDC z = -1 and the far
// plane to +1 (the range OpenGL expects).
Mat4 PerspectiveMatrix(const CameraProjection& projection);
// World space to view space of a camera at camPos with rotation camRot.
Mat4 ViewMatrix(const Vec3& camPos, const Quat& camRot);

// x, y in viewport units (0..1 inside the view, from the bottom-left), z = depth along the
// camera's forward axis in metres (negative behind the camera). Points behind the camera go
// through the same divide by their (negative) depth, so their x, y come out mirrored; a point
// exactly in the camera's plane divides by a tiny positive depth instead of zero.
Vec3 WorldToViewportPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                          const Vec3& worldPoint);
// Inverse of WorldToViewportPoint: viewport.z is the depth along the camera's forward axis.
Vec3 ViewportToWorldPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                          const Vec3& viewportPoint);
// Ray from the near plane through the viewport point (x, y; z ignored).
Ray ViewportPointToRay(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                       const Vec3& viewportPoint);

// Pixel versions for a view of pixelWidth x pixelHeight; the projection's aspect is used as given.
Vec3 WorldToScreenPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                        const Vec3& worldPoint, float pixelWidth, float pixelHeight);
Vec3 ScreenToWorldPoint(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                        const Vec3& screenPoint, float pixelWidth, float pixelHeight);
Ray ScreenPointToRay(const CameraProjection& projection, const Vec3& camPos, const Quat& camRot,
                     const Vec3& screenPoint, float pixelWidth, float pixelHeight);

} // namespace eng
