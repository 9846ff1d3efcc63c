#pragma once

namespace game
{

struct GamePlayLayout;

// The level's screen: the riding HUD (timer, dial, nitro bar, marker, pause, camera and reset
// buttons), the on-screen riding controls, the pause menu, the back-key exit panel, the
// first-play tutorial, the loading overlays and the loading window, with the HUD controller
// and the follow camera wired to them.
void BuildLevelHud(GamePlayLayout& layout);

} // namespace game
