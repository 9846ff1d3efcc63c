#pragma once

#include "platform/engine/Scene.h"

namespace eng
{
class GameObject;
}

namespace game
{

// Creates the object that carries the sequencer, the four adapters, the ad ids, the reward
// handler and the analytics recorder, kept across scene loads. Every scene builder calls it; in
// a scene loaded later the new copy destroys itself as it wakes and the first one stays.
eng::GameObject* BuildAdsObject();

// The ad test scenes, for the build list after the game's own scenes.
void BuildAdTestScene(eng::SceneBuild& build);         // "Test": the ad test screen
void BuildAdTest2Scene(eng::SceneBuild& build);        // "Test2": the ad test screen again
void BuildAdTestPauseScene(eng::SceneBuild& build);    // "Pause": pause-menu demonstration
void BuildAdTestGameOverScene(eng::SceneBuild& build); // "GameOver": results demonstration
void BuildAdTestMainMenuScene(eng::SceneBuild& build); // "MainMenu": main-menu demonstration

} // namespace game
