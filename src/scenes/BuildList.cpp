#include "scenes/BuildList.h"

#include "ads/AdsObject.h"
#include "flow/SceneNames.h"
#include "scenes/AdTestScenes.h"

#include <string>

namespace game
{

namespace
{
// Every scene carries the ad sequencer's object, so a placement can be called on any screen and
// any scene can also start on its own; the copy from a later scene destroys itself.
eng::SceneBuilder WithAdsObject(void (*builder)(eng::SceneBuild&))
{
    return [builder](eng::SceneBuild& build) {
        BuildAdsObject();
        builder(build);
    };
}
} // namespace

void RegisterBuildList(eng::SceneManager& scenes)
{
    scenes.AddToBuild(std::string(kScenePrivacy), WithAdsObject(&BuildPrivacy));
    scenes.AddToBuild(std::string(kSceneSplash), WithAdsObject(&BuildSplash));
    scenes.AddToBuild(std::string(kSceneMainMenu), WithAdsObject(&BuildMainMenu));
    scenes.AddToBuild(std::string(kSceneVehicleSelection), WithAdsObject(&BuildVehicleSelection));
    scenes.AddToBuild(std::string(kSceneLevelSelection), WithAdsObject(&BuildLevelSelection));
    scenes.AddToBuild(std::string(kSceneGamePlay), WithAdsObject(&BuildGamePlay));
    scenes.AddToBuild(std::string(kSceneGameOver), WithAdsObject(&BuildGameOver));
    // The ad test screen and the demonstration scenes (they build their own ads object).
    scenes.AddToBuild("Test", &BuildAdTestScene);
    scenes.AddToBuild("Test2", &BuildAdTest2Scene);
    scenes.AddToBuild("Pause", &BuildAdTestPauseScene);
    scenes.AddToBuild("GameOver", &BuildAdTestGameOverScene);
    scenes.AddToBuild("MainMenu", &BuildAdTestMainMenuScene);
}

} // namespace game
