/*
 * Intersects a ray with a box, sphere or capsule centred on the origin, using closed formulas. The
 * box is clipped slab by slab; the sphere and the capsule's two ends share SphereEntry, and the
 * capsule keeps the nearest of its side and end hits. Read t and normal only after a true result:
 * RaySphere, for one, can write t for a hit beyond maxT and then return false.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace eng::rayshapes
{

bool RayBox(const Vec3& o, const Vec3& d, const Vec3& h, float maxT, float& t, Vec3& normal)
{
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int a = 0; a < 3; ++a)
    {
        // Parallel to this pair of faces: dividing would blow up, and the ray can only hit if its
        // origin already lies between them.
        if (std::fabs(d[a]) < 1e-12f)
        {
            if (o[a] < -h[a] || o[a] > h[a]) return false;
            continue;
        }
        const float inv = 1.0f / d[a];
        float t0 = (-h[a] - o[a]) * inv;
        float t1 = (h[a] - o[a]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // The last slab to be entered decides the hit face. From (-5,0,0) along +x with half
        // extents 1, x gives t0 = 4 and t1 = 6, so t = 4 and the normal is -x.
        if (t0 > tEnter)
        {
            tEnter = t0;
            enterAxis = a;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    t = tEnter;
    normal = Vec3(0.0f);
    normal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

namespace
{

// Nearest non-negative entry into a sphere of radius r centred at c.
bool SphereEntry(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t)
{
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) return false; // starts inside
    const float disc = b * b - cc;
    // With the origin outside, b > 0 means the centre lies behind the ray.
    if (disc < 0.0f || b > 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

} // namespace

bool RaySphere(const Vec3& o, const Vec3& d, float radius, float maxT, float& t, Vec3& normal)
{
    if (!SphereEntry(o, d, Vec3(0.0f), radius, t) || t > maxT) return false;
    normal = glm::normalize(o + d * t);
    return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, float radius, float half, int axis, float maxT, float& t,
                Vec3& normal)
{
    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal(0.0f);
    // The cylinder's side: solve in the plane across the axis.
    Vec3 o2 = o, d2 = d;
    o2[axis] = 0.0f;
    d2[axis] = 0.0f;
    const float a = glm::dot(d2, d2);
    if (a > 1e-12f)
    {
        const float b = glm::dot(o2, d2);
        const float c = glm::dot(o2, o2) - radius * radius;
        const float disc = b * b - a * c;
        if (c > 0.0f && disc >= 0.0f && b < 0.0f)
        {
            // d2 has lost its axial part and is no longer unit length, hence the division by a; ts
            // still measures distance along the full ray.
            const float ts = (-b - std::sqrt(disc)) / a;
            const float along = o[axis] + d[axis] * ts;
            if (ts >= 0.0f && along >= -half && along <= half)
            {
                best = ts;
                bestNormal = (o2 + d2 * ts) / radius;
            }
        }
    }
    for (float end : {-half, half})
    {
        Vec3 c(0.0f);
        c[axis] = end;
        float ts;
        if (SphereEntry(o, d, c, radius, ts) && ts < best)
        {
            best = ts;
            bestNormal = (o + d * ts - c) / radius;
        }
    }
    if (!(best <= maxT)) return false;
    t = best;
    normal = glm::normalize(bestNormal);
    return true;
}

} // namespace eng::rayshapes
