/*
 * Measures how far a point lies from the edge of simple 2D shapes. Polygon takes its distance from
 * Segment with no thickness and its sign from a crossing count. The functions keep no state.
 */
#include "platform/render/SignedDistance.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace eng::sdf
{

float Disc(Vec2 p, Vec2 centre, float radius)
{
    return glm::length(p - centre) - radius;
}

float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius)
{
    // Measured from the box shrunk by the radius; subtracting the radius at the end rounds the
    // corners.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float halfThickness)
{
    const Vec2 pa = p - a, ba = b - a;
    // A segment of no length is its end point (the guard only keeps the division finite).
    const float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - halfThickness;
}

float Polygon(Vec2 p, const std::vector<Vec2>& poly)
{
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    {
        const Vec2 a = poly[j], b = poly[i];
        best = std::min(best, Segment(p, a, b, 0.0f));
        // Only an edge whose ends straddle p's height is tested, so a.y - b.y is not zero in the
        // division.
        if (((b.y > p.y) != (a.y > p.y)) && (p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x))
            inside = !inside;
    }
    return inside ? -best : best;
}

} // namespace eng::sdf
