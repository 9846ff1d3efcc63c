#pragma once

// The math value types every layer shares. glm does the work underneath with its default
// configuration: radians in its own functions, and the quaternion constructor takes (w, x, y, z),
// so build quaternions from components with QuatXYZW to keep the order readable.
//
// glm's default constructors leave components uninitialised; write `Vec3 v{}` (zeros) or use the
// named constants in VectorMath.h / Quaternion.h when a default matters.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng
{

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Quaternion from components in x, y, z, w order (the order the class registry and the
// automation driver use), instead of glm's (w, x, y, z) constructor.
constexpr Quat QuatXYZW(float x, float y, float z, float w)
{
    return Quat(w, x, y, z);
}

// Linear RGBA colour, each channel nominally 0..1 (values outside are kept, e.g. for HDR).
struct Color
{
    float r = 0.0f; // red, 0..1
    float g = 0.0f; // green, 0..1
    float b = 0.0f; // blue, 0..1
    float a = 0.0f; // opacity, 0 transparent .. 1 opaque

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; } // the warm UI yellow
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }

    // Same colour with a different opacity.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Vec4 ToVec4() const { return {r, g, b, a}; }
    static constexpr Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color operator+(const Color& p, const Color& q)
{
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
}
constexpr Color operator-(const Color& p, const Color& q)
{
    return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
}
// Component-wise product (tinting).
constexpr Color operator*(const Color& p, const Color& q)
{
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}
constexpr Color operator*(const Color& p, float s)
{
    return {p.r * s, p.g * s, p.b * s, p.a * s};
}
constexpr Color operator*(float s, const Color& p)
{
    return p * s;
}
constexpr Color operator/(const Color& p, float s)
{
    return {p.r / s, p.g / s, p.b / s, p.a / s};
}

constexpr Color ColorLerpUnclamped(const Color& from, const Color& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Blend from `from` to `to`; t is clamped to 0..1.
constexpr Color ColorLerp(const Color& from, const Color& to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return ColorLerpUnclamped(from, to, t);
}

// Axis-aligned rectangle: (x, y) is the minimum corner, y up; width and height are sizes.
struct Rect
{
    float x = 0.0f;      // minimum x
    float y = 0.0f;      // minimum y
    float width = 0.0f;  // size along x
    float height = 0.0f; // size along y

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }

    // Inside when min <= p < max on both axes, so rects that tile a space share no point.
    constexpr bool Contains(const Vec2& p) const
    {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // True when the two rects share some area (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace eng
