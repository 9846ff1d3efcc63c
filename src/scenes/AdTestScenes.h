#pragma once

#include "platform/engine/Scene.h"

namespace game
{

// The ad test scenes, for the build list after the game's own scenes. Each builds its own ads
// object (BuildAdsObject), as the game's scenes do.
void BuildAdTestScene(eng::SceneBuild& build);         // "Test": the ad test screen
void BuildAdTest2Scene(eng::SceneBuild& build);        // "Test2": the ad test screen again
void BuildAdTestPauseScene(eng::SceneBuild& build);    // "Pause": pause-menu demonstration
void BuildAdTestGameOverScene(eng::SceneBuild& build); // "GameOver": results demonstration
void BuildAdTestMainMenuScene(eng::SceneBuild& build); // "MainMenu": main-menu demonstration

} // namespace game
