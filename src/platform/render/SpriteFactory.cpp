/*
 * Draws the UI sprites pixel by pixel from signed distances. Most shapes hand a distance function
 * to FromDistance, which samples it at pixel centres and turns it into alpha; min joins two shapes
 * and max with a negated distance cuts one out. The coin, gradient and soft dot write their own
 * pixels, because FromDistance gives a sprite a single colour or a hard edge. Shape positions are
 * fractions of the sprite size with y pointing up, so a sprite keeps its proportions at other
 * sizes.
 */
#include "platform/render/SpriteFactory.h"

#include "platform/render/SignedDistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace eng
{

namespace
{

using Distance = std::function<float(Vec2)>; // signed distance in pixels, negative inside

uint8_t ToByte(float v)
{
    // Adding 0.5 rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Coverage of a one-pixel wide edge from a signed distance gives cheap anti-aliasing.
float Coverage(float distance)
{
    // A pixel half a unit inside is opaque, one on the edge gets 0.5, and one half a unit outside
    // is clear.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Pixel centres in a y-up frame so shapes read the same way up as on screen.
Vec2 PixelCentre(int x, int y, int height)
{
    // With a height of 64, row 0 maps to y = 63.5 and row 63 to y = 0.5.
    return Vec2(float(x) + 0.5f, float(height - 1 - y) + 0.5f);
}

// Samples the shape once per pixel. The colour is written even where alpha is 0, so linear
// filtering at the edge does not blend in a dark fringe. The border is left at zero for the caller
// to set.
SpriteImage FromDistance(const std::string& name, int w, int h, const Distance& shape,
                         Color color = {1, 1, 1, 1})
{
    SpriteImage sprite{name, Image(w, h), Vec4(0.0f)};
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const float a = Coverage(shape(PixelCentre(x, y, h))) * color.a;
            sprite.image.Set(x, y, {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(a)});
        }
    }
    return sprite;
}

// Turns points given as fractions of the sprite into pixels, to match the distances FromDistance
// expects.
std::vector<Vec2> Scaled(std::initializer_list<Vec2> unitPoints, float size)
{
    std::vector<Vec2> out;
    for (Vec2 p : unitPoints)
        out.push_back(p * size);
    return out;
}

} // namespace

namespace SpriteFactory
{

SpriteImage RoundedPanel(int size, float cornerRadius, float outline)
{
    const float s = float(size);
    // Keeps the radius at least a pixel under half the size, so opposite corners do not meet: at
    // size 64 the limit is 31.
    const float r = std::clamp(cornerRadius, 0.0f, s * 0.5f - 1.0f);
    SpriteImage sprite =
        FromDistance("panel", size, size,
                     [=](Vec2 p)
                     {
                         const float d = sdf::RoundedBox(p, Vec2(s * 0.5f), Vec2(s * 0.5f), r);
                         // An outline keeps only a band of that width just inside the edge. With
                         // outline 4, d = -2 gives -2 (drawn) and d = -5 gives |-3| - 2 = 1
                         // (empty).
                         return outline > 0.0f ? std::fabs(d + outline * 0.5f) - outline * 0.5f : d;
                     });
    // One texel more than the corner radius, so the curve stays out of the stretched part: radius
    // 16 gives 17.
    const float border = std::ceil(r + 1.0f);
    sprite.border = Vec4(border);
    return sprite;
}

// The radius stops half a pixel short of the image edge, which leaves room for the soft edge to
// fade out fully.
SpriteImage Circle(int size)
{
    const float s = float(size);
    return FromDistance("circle", size, size,
                        [=](Vec2 p) { return sdf::Disc(p, Vec2(s * 0.5f), s * 0.5f - 0.5f); });
}

SpriteImage Ring(int size, float thickness)
{
    const float s = float(size);
    return FromDistance("ring", size, size,
                        [=](Vec2 p)
                        {
                            // Distance to the middle of the band; the absolute value then gives it
                            // two edges. At size 64 and thickness 6 the middle is at 28.5 and the
                            // band runs from 25.5 to 31.5.
                            const float d =
                                sdf::Disc(p, Vec2(s * 0.5f), s * 0.5f - 0.5f - thickness * 0.5f);
                            return std::fabs(d) - thickness * 0.5f;
                        });
}

SpriteImage Arrow(int size)
{
    const auto poly = Scaled({{0.1f, 0.38f},
                              {0.5f, 0.38f},
                              {0.5f, 0.15f},
                              {0.92f, 0.5f},
                              {0.5f, 0.85f},
                              {0.5f, 0.62f},
                              {0.1f, 0.62f}},
                             float(size));
    return FromDistance("arrow", size, size, [=](Vec2 p) { return sdf::Polygon(p, poly); });
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. With the centre
// at 0.52 of the height, the top tip ends exactly at the upper edge (0.52 + 0.48 = 1).
SpriteImage Star(int size)
{
    std::vector<Vec2> poly;
    const float s = float(size);
    for (int i = 0; i < 10; ++i)
    {
        const float radius = (i % 2 == 0 ? 0.48f : 0.2f) * s;
        const float angle = 1.5707963f + float(i) * 0.62831853f; // first point straight up
        poly.push_back(Vec2(s * 0.5f + radius * std::cos(angle), s * 0.52f + radius * std::sin(angle)));
    }
    return FromDistance("star", size, size, [=](Vec2 p) { return sdf::Polygon(p, poly); });
}

SpriteImage Lock(int size)
{
    const float s = float(size);
    return FromDistance("lock", size, size,
                        [=](Vec2 p)
                        {
                            const float body = sdf::RoundedBox(p, Vec2(0.5f, 0.32f) * s,
                                                                  Vec2(0.32f, 0.24f) * s, 0.06f * s);
                            // Shackle: the upper half of a ring above the body.
                            const Vec2 c = Vec2(0.5f, 0.56f) * s;
                            // The ring's lower half reaches down to 0.305 of the size, within the
                            // body's 0.08 to 0.56, so joining the two hides it.
                            float shackle = std::fabs(sdf::Disc(p, c, 0.2f * s)) - 0.055f * s;
                            if (p.y < c.y) shackle = std::max(shackle, std::fabs(p.x - c.x) - 0.255f * s);
                            const float keyhole = sdf::Disc(p, Vec2(0.5f, 0.34f) * s, 0.06f * s);
                            // The keyhole is cut after the join because the ring's lower arc
                            // crosses it; cut from the body alone, it would be partly filled
                            // again.
                            return std::max(std::min(body, shackle), -keyhole);
                        });
}

SpriteImage Coin(int size)
{
    const float s = float(size);
    SpriteImage sprite{"coin", Image(size, size), Vec4(0.0f)};
    const Vec2 c(s * 0.5f);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const Vec2 p = PixelCentre(x, y, size);
            const float outer = sdf::Disc(p, c, s * 0.5f - 0.5f);
            const float inner = sdf::Disc(p, c, s * 0.36f);
            // Rim darker than the face, with a soft highlight toward the top left.
            const float rimMix = Coverage(-inner);
            // Brightness grows from 0.85 toward 1.0 at the top left, with 0.925 at the centre.
            const float light = 0.85f + 0.15f * std::clamp((p.y - p.x) / s + 0.5f, 0.0f, 1.0f);
            const Color face{1.0f * light, 0.82f * light, 0.2f * light, 1.0f};
            const Color rim{0.85f, 0.6f, 0.1f, 1.0f};
            const float t = 1.0f - rimMix;
            sprite.image.Set(x, y,
                             {ToByte(face.r + (rim.r - face.r) * t), ToByte(face.g + (rim.g - face.g) * t),
                              ToByte(face.b + (rim.b - face.b) * t), ToByte(Coverage(outer))});
        }
    }
    return sprite;
}

SpriteImage PlayIcon(int size)
{
    const auto poly = Scaled({{0.28f, 0.15f}, {0.85f, 0.5f}, {0.28f, 0.85f}}, float(size));
    return FromDistance("play", size, size, [=](Vec2 p) { return sdf::Polygon(p, poly); });
}

// Two bars from 0.22 to 0.44 and from 0.56 to 0.78 of the width; the nearer one decides the
// distance.
SpriteImage PauseIcon(int size)
{
    const float s = float(size);
    return FromDistance("pause", size, size,
                        [=](Vec2 p)
                        {
                            const float left = sdf::RoundedBox(p, Vec2(0.33f, 0.5f) * s,
                                                                  Vec2(0.11f, 0.35f) * s, 0.03f * s);
                            const float right = sdf::RoundedBox(p, Vec2(0.67f, 0.5f) * s,
                                                                   Vec2(0.11f, 0.35f) * s, 0.03f * s);
                            return std::min(left, right);
                        });
}

SpriteImage BackIcon(int size)
{
    const float s = float(size);
    const auto head = Scaled({{0.12f, 0.5f}, {0.48f, 0.16f}, {0.48f, 0.84f}}, s);
    return FromDistance("back", size, size,
                        [=](Vec2 p)
                        {
                            // The shaft starts at 0.32 of the width, inside the head that ends at
                            // 0.48, so its rounded left end is not seen and no gap opens between
                            // them.
                            const float shaft =
                                sdf::RoundedBox(p, Vec2(0.6f, 0.5f) * s, Vec2(0.28f, 0.1f) * s, 0.04f * s);
                            return std::min(sdf::Polygon(p, head), shaft);
                        });
}

SpriteImage GradientBar(int width, int height, Color left, Color right)
{
    SpriteImage sprite{"gradient", Image(width, height), Vec4(0.0f)};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Dividing by width - 1 makes the last column exactly the right colour: at width 256,
            // column 255 has t = 1. A single column takes the left colour, which avoids dividing
            // by zero.
            const float t = width > 1 ? float(x) / float(width - 1) : 0.0f;
            sprite.image.Set(
                x, y,
                {ToByte(left.r + (right.r - left.r) * t), ToByte(left.g + (right.g - left.g) * t),
                 ToByte(left.b + (right.b - left.b) * t), ToByte(left.a + (right.a - left.a) * t)});
        }
    }
    return sprite;
}

SpriteImage SoftDot(int size)
{
    const float s = float(size);
    SpriteImage sprite{"softdot", Image(size, size), Vec4(0.0f)};
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Distance as a share of the half size: 0 at the centre, 1 where the dot ends; the
            // corners go beyond 1 and clamp to clear.
            const float d = glm::length(PixelCentre(x, y, size) - Vec2(s * 0.5f)) / (s * 0.5f);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep flattens the falloff at both ends, so neither the centre nor the rim
            // shows a crease: 0.25 becomes about 0.16, while 0.5 stays 0.5.
            sprite.image.Set(x, y, {255, 255, 255, ToByte(a * a * (3.0f - 2.0f * a))});
        }
    }
    return sprite;
}

// The names must stay distinct, since SpriteAtlas::Build leaves out a repeated one.
std::vector<SpriteImage> StandardSet()
{
    std::vector<SpriteImage> set;
    set.push_back(RoundedPanel());
    set.push_back(Circle());
    set.push_back(Ring());
    set.push_back(Arrow());
    set.push_back(Star());
    set.push_back(Lock());
    set.push_back(Coin());
    set.push_back(PlayIcon());
    set.push_back(PauseIcon());
    set.push_back(BackIcon());
    set.push_back(GradientBar());
    set.push_back(SoftDot());
    return set;
}

} // namespace SpriteFactory

} // namespace eng
