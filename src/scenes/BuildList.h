#pragma once

#include "platform/engine/Scene.h"

#include <span>
#include <string_view>

namespace game
{

// One builder per scene of the game.
void BuildPrivacy(eng::SceneBuild& build);
void BuildSplash(eng::SceneBuild& build);
void BuildMainMenu(eng::SceneBuild& build);
void BuildVehicleSelection(eng::SceneBuild& build);
void BuildLevelSelection(eng::SceneBuild& build);
void BuildGamePlay(eng::SceneBuild& build);
void BuildGameOver(eng::SceneBuild& build);
void BuildProvingGroundLevel(eng::SceneBuild& build);

// A scene of the build list. Every scene carries the ad sequencer's object, so a placement can
// be called on any screen and any scene can start on its own; a builder that makes its own (the
// ad test and demonstration scenes) says so, the others get it before their builder runs.
struct BuildListScene
{
    std::string_view name;
    void (*builder)(eng::SceneBuild& build);
    bool buildsOwnAdsObject = false;
};

// The scenes in build order: the game's ("Privacy" at 0, "Splash" at 1), then the ad test
// and demonstration scenes. A new scene is one row of this list.
std::span<const BuildListScene> BuildList();

// Adds every scene of the build list to `scenes`, in order.
void RegisterBuildList(eng::SceneManager& scenes);

} // namespace game
