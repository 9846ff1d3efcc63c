#pragma once

#include "platform/math/Types.h"

#include <cmath>

namespace eng::ui
{

// A 2D affine map: p -> x * p.x + y * p.y + o. Used for the chain from a widget's local space
// (relative to its pivot) to canvas units and screen pixels.
struct Affine2
{
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 o{0.0f, 0.0f};

    Vec2 Apply(const Vec2& p) const { return x * p.x + y * p.y + o; }
    Vec2 ApplyVector(const Vec2& v) const { return x * v.x + y * v.y; }
    // This map after `inner`.
    Affine2 operator*(const Affine2& inner) const
    {
        return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.o)};
    }
    float Determinant() const { return x.x * y.y - y.x * x.y; }
    // False (and `out` untouched) when the map collapses an axis (a zero scale).
    bool Inverse(Affine2& out) const
    {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.0f / det;
        Affine2 r;
        r.x = Vec2(y.y * inv, -x.y * inv);
        r.y = Vec2(-y.x * inv, x.x * inv);
        r.o = -(r.x * o.x + r.y * o.y);
        out = r;
        return true;
    }
    static Affine2 Translation(const Vec2& t) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, t}; }
    static Affine2 Scale(float s) { return {{s, 0.0f}, {0.0f, s}, {0.0f, 0.0f}}; }
};

} // namespace eng::ui
