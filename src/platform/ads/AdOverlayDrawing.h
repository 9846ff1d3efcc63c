#pragma once

#include <string>

namespace eng
{

class Runtime;
struct Rect;

// The banner's rectangle in pixels from the bottom-left: 320×50 points scaled to the window,
// placed as the position names it ("Top", "Bottom", "BottomLeft", ...).
Rect BannerRect(const std::string& position, int width, int height);

// Draws the ad stand-ins on the desktop: the banner strip at its position, and while a
// full-screen ad holds the game, a panel over everything with its network and countdown. The
// visible banner's strip takes the pointers pressed in it.
void InstallAdDrawing(Runtime& runtime);

} // namespace eng
