/*
 * Draws the HUD's icons in code and registers them with the renderer by name. Each icon is a
 * function giving the signed distance to its outline, with y upward and the image's height as one
 * unit; Draw samples it at every pixel and turns the distance into the alpha of a white image.
 * Shapes are joined with min and cut out of one another with max and a negated distance. The
 * finished images are kept, so later calls only register them again.
 */
#include "scenes/HudSprites.h"

#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SignedDistance.h"
#include "platform/render/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace game::hud
{

using namespace eng;

namespace
{
using Shape = std::function<float(Vec2)>; // signed distance in unit coordinates, negative inside

constexpr int kIconSize = 128;

// A ring arc of `radius` and half `thickness`, leaving out the angles within `gap` (radians)
// of `gapAt`.
float Arc(Vec2 p, Vec2 centre, float radius, float thickness, float gapAt, float gap)
{
    const Vec2 d = p - centre;
    const float ring = std::fabs(glm::length(d) - radius) - thickness;
    float off = std::atan2(d.y, d.x) - gapAt;
    // Wraps the difference into -pi to pi, so a gap across the atan2 seam works: an angle of -3.0
    // against a gap at 3.14159 gives -6.14, which becomes 0.14 and counts as close.
    off = std::atan2(std::sin(off), std::cos(off));
    // Inside the gap the distance is raised to at least 0.02, which is 2.56 pixels on a 128-pixel
    // icon and so fully clear. The arc's ends are therefore cut sharply along the radius, without
    // a soft edge.
    return std::fabs(off) < gap ? std::max(ring, 0.02f) : ring;
}

SpriteImage Draw(const std::string& name, int width, int height, const Shape& shape)
{
    SpriteImage sprite{name, Image(width, height), Vec4(0.0f)};
    // Both axes are divided by the height, so shapes keep their proportions in a wide image: at
    // 256 by 32, x runs from 0 to 8 while y runs from 0 to 1. Row 0 receives the highest y, which
    // turns the upward axis into top-down rows.
    const float scale = static_cast<float>(height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Vec2 p((float(x) + 0.5f) / scale, (float(height - 1 - y) + 0.5f) / scale);
            // The distance is converted to pixels and the edge blended over one of them: on the
            // outline coverage is 0.5, half a pixel inside it is 1 and half a pixel outside it is
            // 0. A point a quarter pixel inside gives 0.75 and an alpha of 191.
            const float coverage = std::clamp(0.5f - shape(p) * scale, 0.0f, 1.0f);
            sprite.image.Set(x, y, {255, 255, 255, static_cast<uint8_t>(coverage * 255.0f + 0.5f)});
        }
    }
    return sprite;
}

SpriteImage Icon(const std::string& name, const Shape& shape)
{
    return Draw(name, kIconSize, kIconSize, shape);
}

std::vector<SpriteImage> Icons()
{
    std::vector<SpriteImage> icons;
    // A tapered needle 8 units long and 1 high: its pivot end is the round hub at the left.
    icons.push_back(
        Draw(kNeedle, 256, 32,
             [](Vec2 p)
             {
                 // The blade narrows from 0.4 high at the hub to 0.08 at the tip, and starts
                 // inside the hub's disc so the two join without a seam.
                 const float blade = sdf::Polygon(p, {{0.3f, 0.3f}, {7.8f, 0.46f}, {7.8f, 0.54f}, {0.3f, 0.7f}});
                 return std::min(blade, sdf::Disc(p, {0.5f, 0.5f}, 0.45f));
             }));
    icons.push_back(Icon(kHome,
                         [](Vec2 p)
                         {
                             const float roof = sdf::Polygon(p, {{0.12f, 0.52f}, {0.5f, 0.88f}, {0.88f, 0.52f}});
                             const float walls = sdf::RoundedBox(p, {0.5f, 0.34f}, {0.27f, 0.2f}, 0.02f);
                             const float door = sdf::RoundedBox(p, {0.5f, 0.24f}, {0.07f, 0.11f}, 0.01f);
                             // Within the door -door is positive, so max makes that area empty
                             // whatever the roof and walls say.
                             return std::max(std::min(roof, walls), -door);
                         }));
    icons.push_back(Icon(kRestart,
                         [](Vec2 p)
                         {
                             // The gap covers 0.7 to 1.7 radians, roughly 40 to 97 degrees, and
                             // the arrowhead is placed there. Changing the gap's angle means
                             // moving the head's corners as well.
                             const float arc = Arc(p, {0.5f, 0.5f}, 0.3f, 0.065f, 1.2f, 0.5f);
                             const float head = sdf::Polygon(p, {{0.56f, 0.92f}, {0.78f, 0.75f}, {0.52f, 0.62f}});
                             return std::min(arc, head);
                         }));
    icons.push_back(Icon(kCamera,
                         [](Vec2 p)
                         {
                             const float body = sdf::RoundedBox(p, {0.5f, 0.45f}, {0.36f, 0.24f}, 0.06f);
                             const float top = sdf::RoundedBox(p, {0.38f, 0.72f}, {0.1f, 0.06f}, 0.02f);
                             // Taking the absolute distance turns the disc into a ring between
                             // radii 0.095 and 0.165. Just that ring is cut from the body, leaving
                             // a solid centre for the lens.
                             const float lens = std::fabs(sdf::Disc(p, {0.5f, 0.45f}, 0.13f)) - 0.035f;
                             return std::max(std::min(body, top), -lens);
                         }));
    icons.push_back(Icon(kReset,
                         [](Vec2 p)
                         {
                             const float head = sdf::Polygon(p, {{0.22f, 0.55f}, {0.5f, 0.88f}, {0.78f, 0.55f}});
                             const float shaft = sdf::RoundedBox(p, {0.5f, 0.42f}, {0.09f, 0.16f}, 0.02f);
                             const float ground = sdf::RoundedBox(p, {0.5f, 0.14f}, {0.34f, 0.05f}, 0.03f);
                             return std::min({head, shaft, ground});
                         }));
    icons.push_back(Icon(kNitro,
                         [](Vec2 p)
                         {
                             // The corners follow the outline in order; swapping two of them would
                             // make the edges cross.
                             return sdf::Polygon(p, {{0.58f, 0.94f},
                                                {0.24f, 0.46f},
                                                {0.47f, 0.46f},
                                                {0.38f, 0.06f},
                                                {0.76f, 0.56f},
                                                {0.53f, 0.56f}});
                         }));
    icons.push_back(Icon(kHandbrake,
                         [](Vec2 p)
                         {
                             const float ring = std::fabs(sdf::Disc(p, {0.5f, 0.5f}, 0.3f)) - 0.05f;
                             const float bar = sdf::RoundedBox(p, {0.5f, 0.56f}, {0.05f, 0.13f}, 0.03f);
                             const float dot = sdf::Disc(p, {0.5f, 0.33f}, 0.055f);
                             // Each gap spans 2.1 radians to either side, so about 119 degrees of
                             // arc remain opposite it: a gap at angle 0 leaves the left arc, and
                             // one at pi leaves the right.
                             const float leftArc = Arc(p, {0.5f, 0.5f}, 0.43f, 0.035f, 0.0f, 2.1f);
                             const float rightArc = Arc(p, {0.5f, 0.5f}, 0.43f, 0.035f, 3.14159f, 2.1f);
                             return std::min({ring, bar, dot, leftArc, rightArc});
                         }));
    icons.push_back(Icon(kMarker,
                         [](Vec2 p)
                         {
                             const float head = sdf::Disc(p, {0.5f, 0.62f}, 0.3f);
                             // The triangle's upper edge at y = 0.5 lies within the disc, which
                             // reaches down to 0.32, so the head and point merge into one outline.
                             const float point = sdf::Polygon(p, {{0.24f, 0.5f}, {0.5f, 0.04f}, {0.76f, 0.5f}});
                             const float hole = sdf::Disc(p, {0.5f, 0.63f}, 0.12f);
                             return std::max(std::min(head, point), -hole);
                         }));
    icons.push_back(Icon(kClose,
                         [](Vec2 p)
                         {
                             return std::min(sdf::Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f),
                                             sdf::Segment(p, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.07f));
                         }));
    icons.push_back(Icon(kCheck,
                         [](Vec2 p)
                         {
                             // Both strokes use the point (0.42, 0.27), which closes the corner of
                             // the tick.
                             return std::min(sdf::Segment(p, {0.2f, 0.5f}, {0.42f, 0.27f}, 0.075f),
                                             sdf::Segment(p, {0.42f, 0.27f}, {0.82f, 0.75f}, 0.075f));
                         }));
    icons.push_back(
        Icon(kStarOutline,
             [](Vec2 p)
             {
                 std::vector<Vec2> star;
                 // Ten corners, 36 degrees apart, alternate between the outer and inner radius to
                 // make five points. The first is at 90 degrees, at (0.5, 1.0).
                 for (int i = 0; i < 10; ++i)
                 {
                     const float radius = i % 2 == 0 ? 0.48f : 0.2f;
                     const float angle = 1.5707963f + float(i) * 0.62831853f; // first point up
                     star.push_back({0.5f + radius * std::cos(angle), 0.52f + radius * std::sin(angle)});
                 }
                 // Keeps a band of 0.03 on each side of the star's edge, about 7.7 pixels wide in
                 // all, and leaves the middle clear.
                 return std::fabs(sdf::Polygon(p, star)) - 0.03f;
             }));
    return icons;
}
} // namespace

void RegisterHudSprites()
{
    RenderSystem& renderer = Runtime::Current().Service<RenderSystem>();
    // Drawn on the first call and kept for the life of the program, since each icon evaluates its
    // shape at every pixel. Registration is repeated on every call, so the renderer of the current
    // runtime receives the sprites even when an earlier one already had them.
    static const std::vector<SpriteImage> icons = Icons();
    for (const SpriteImage& icon : icons)
        renderer.RegisterSprite(icon);
}

} // namespace game::hud
