#include "scenes/BuildList.h"

#include "flow/SceneNames.h"

#include <string>

namespace game
{

void RegisterBuildList(eng::SceneManager& scenes)
{
    scenes.AddToBuild(std::string(kScenePrivacy), &BuildPrivacy);
    scenes.AddToBuild(std::string(kSceneSplash), &BuildSplash);
    scenes.AddToBuild(std::string(kSceneMainMenu), &BuildMainMenu);
    scenes.AddToBuild(std::string(kSceneVehicleSelection), &BuildVehicleSelection);
    scenes.AddToBuild(std::string(kSceneLevelSelection), &BuildLevelSelection);
    scenes.AddToBuild(std::string(kSceneGamePlay), &BuildGamePlay);
    scenes.AddToBuild(std::string(kSceneGameOver), &BuildGameOver);
}

} // namespace game
