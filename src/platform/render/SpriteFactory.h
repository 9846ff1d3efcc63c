#pragma once

#include "platform/math/Types.h"
#include "platform/render/Image.h"

#include <string>
#include <vector>

namespace eng
{

// A sprite generated in code: its pixels and, for panels, the nine-slice border in texels
// (left, bottom, right, top) that keeps its size when the sprite is stretched.
struct SpriteImage
{
    std::string name;
    Image image;
    Vec4 border{0.0f};
};

// UI sprites drawn with anti-aliased distance functions. Shapes are white on transparent so a
// UI colour tints them; the coin and the gradient bar carry their own colours.
namespace SpriteFactory
{

SpriteImage RoundedPanel(int size = 64, float cornerRadius = 16.0f, float outline = 0.0f);
SpriteImage Circle(int size = 64);
SpriteImage Ring(int size = 64, float thickness = 6.0f);
SpriteImage Arrow(int size = 64); // points right (+X); rotate the UI element for others
SpriteImage Star(int size = 64);  // five points, one straight up
SpriteImage Lock(int size = 64);
SpriteImage Coin(int size = 64); // gold disc with a darker rim and a raised centre
SpriteImage PlayIcon(int size = 64);
SpriteImage PauseIcon(int size = 64);
SpriteImage BackIcon(int size = 64); // an arrow pointing left with a shaft
SpriteImage GradientBar(int width = 256, int height = 32, Color left = {0.2f, 0.8f, 0.2f, 1.0f},
                        Color right = {0.9f, 0.2f, 0.1f, 1.0f});
SpriteImage SoftDot(int size = 32); // radial falloff, the default particle

// Every sprite above at its default size, each under its own name ("panel", "circle", "ring",
// "arrow", "star", "lock", "coin", "play", "pause", "back", "gradient", "softdot").
std::vector<SpriteImage> StandardSet();

} // namespace SpriteFactory

} // namespace eng
