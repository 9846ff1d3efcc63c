#pragma once

namespace eng
{

class Runtime;

// Draws the ad stand-ins on the desktop: the banner strip at its position, and while a
// full-screen ad holds the game, a panel over everything with its network and countdown.
void InstallAdDrawing(Runtime& runtime);

} // namespace eng
