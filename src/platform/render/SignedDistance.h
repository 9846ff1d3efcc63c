#pragma once

#include "platform/math/Types.h"

#include <vector>

// Signed distances of 2D shapes, negative inside, in whatever unit the points are given: the
// procedural sprites draw with them, anti-aliased by coverage of the distance.
namespace eng::sdf
{

float Disc(Vec2 p, Vec2 centre, float radius);
// A box of half size `half` whose corners are rounded by `radius`.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius);
// A capsule round the segment a–b.
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfThickness);
// A simple polygon (even-odd inside test).
float Polygon(Vec2 p, const std::vector<Vec2>& poly);

} // namespace eng::sdf
