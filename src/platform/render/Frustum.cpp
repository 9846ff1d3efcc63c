#include "platform/render/Frustum.h"

#include <glm/glm.hpp>

namespace eng
{

Frustum Frustum::FromViewProjection(const Mat4& m)
{
    // Rows of the matrix combine into the planes (Gribb and Hartmann's extraction).
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.mPlanes[0] = row3 + row0;
    f.mPlanes[1] = row3 - row0;
    f.mPlanes[2] = row3 + row1;
    f.mPlanes[3] = row3 - row1;
    f.mPlanes[4] = row3 + row2;
    f.mPlanes[5] = row3 - row2;
    return f;
}

bool Frustum::Intersects(const Vec3& boxMin, const Vec3& boxMax) const
{
    for (const Vec4& plane : mPlanes)
    {
        // The box corner farthest along the plane's normal: if even it is outside, all are.
        const Vec3 corner(plane.x >= 0.0f ? boxMax.x : boxMin.x, plane.y >= 0.0f ? boxMax.y : boxMin.y,
                          plane.z >= 0.0f ? boxMax.z : boxMin.z);
        if (glm::dot(Vec3(plane), corner) + plane.w < 0.0f) return false;
    }
    return true;
}

} // namespace eng
