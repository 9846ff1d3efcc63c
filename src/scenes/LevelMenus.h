#pragma once

#include "platform/engine/Transform.h"

namespace game
{

class UIManager;

// The level's panels over the HUD, in drawing order: the tutorial hint, the first-play tutorial
// (modal), the pause menu, the exit panel, the two loading overlays and, on top of them all,
// the loading window whose continue button nothing may cover. Wires them to `manager`.
void BuildLevelMenus(eng::Transform* canvas, UIManager& manager);

} // namespace game
