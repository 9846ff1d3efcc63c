#pragma once

namespace eng
{
class Runtime;
}

namespace game
{

// Tells the runtime's replays which scene is a level run and how to read its level, bike, HUD
// clock and outcome, so every level run is recorded and its best completion kept as a ghost.
void InstallLevelReplays(eng::Runtime& runtime);

} // namespace game
