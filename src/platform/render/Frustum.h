#pragma once

#include "platform/math/Types.h"

namespace eng
{

// The six planes of a view volume, taken from a GL view-projection matrix (clip space -w..w on
// every axis), for testing world-space boxes before anything is sent to the GPU.
class Frustum
{
public:
    static Frustum FromViewProjection(const Mat4& viewProjection);

    // False only when the box lies wholly outside one plane; a box near a corner may pass
    // although it misses the volume, which costs a draw but never drops a visible item.
    bool Intersects(const Vec3& boxMin, const Vec3& boxMax) const;

private:
    Vec4 mPlanes[6]{}; // xyz normal pointing inwards, w offset: inside when dot(n, p) + w >= 0
};

} // namespace eng
