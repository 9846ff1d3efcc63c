#pragma once

#include "platform/engine/Scene.h"

namespace game
{

// One builder per scene of the build list.
void BuildPrivacy(eng::SceneBuild& build);
void BuildSplash(eng::SceneBuild& build);
void BuildMainMenu(eng::SceneBuild& build);
void BuildVehicleSelection(eng::SceneBuild& build);
void BuildLevelSelection(eng::SceneBuild& build);
void BuildGamePlay(eng::SceneBuild& build);
void BuildGameOver(eng::SceneBuild& build);

// Adds every scene of the game in build order: "Privacy" (0), "Splash" (1), "Main Menu",
// "Vehicle Selection", "Level Selection", "Game Play", "Game Over", then the ad test scenes
// "Test", "Test2", "Pause", "GameOver", "MainMenu".
void RegisterBuildList(eng::SceneManager& scenes);

} // namespace game
