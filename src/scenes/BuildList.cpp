/*
 * Holds the table of scenes and registers it with the scene manager, wrapping the builders that
 * need an ads object made first. The row order is the build order, so it decides each scene's
 * index.
 */
#include "scenes/BuildList.h"

#include "ads/AdsObject.h"
#include "flow/SceneNames.h"
#include "scenes/AdTestScenes.h"
#include "scenes/BikeSwitchScene.h"

#include <string>

namespace game
{

namespace
{

// Rows that give only a name and a builder leave `buildsOwnAdsObject` false and so get wrapped by
// `BuilderOf`.
constexpr BuildListScene kBuildList[] = {
    {kScenePrivacy, &BuildPrivacy},
    {kSceneSplash, &BuildSplash},
    {kSceneMainMenu, &BuildMainMenu},
    {kSceneVehicleSelection, &BuildVehicleSelection},
    {kSceneLevelSelection, &BuildLevelSelection},
    {kSceneGamePlay, &BuildGamePlay},
    {kSceneGameOver, &BuildGameOver},
    {.name = kSceneAdTest, .builder = &BuildAdTestScene, .buildsOwnAdsObject = true},
    {.name = kSceneAdTest2, .builder = &BuildAdTest2Scene, .buildsOwnAdsObject = true},
    {.name = kSceneAdPause, .builder = &BuildAdTestPauseScene, .buildsOwnAdsObject = true},
    {.name = kSceneAdGameOver, .builder = &BuildAdTestGameOverScene, .buildsOwnAdsObject = true},
    {.name = kSceneAdMainMenu, .builder = &BuildAdTestMainMenuScene, .buildsOwnAdsObject = true},
    {kSceneBikeSwitch, &BuildBikeSwitch},
    {kSceneProvingGround, &BuildProvingGroundLevel},
};

// Checked at compile time, so moving a row away from its index constant stops the build instead of
// opening the wrong scene.
static_assert(kBuildList[kPrivacySceneIndex].name == kScenePrivacy, "the privacy scene is first");
static_assert(kBuildList[kSplashSceneIndex].name == kSceneSplash, "the splash scene is second");

eng::SceneBuilder BuilderOf(const BuildListScene& scene)
{
    if (scene.buildsOwnAdsObject) return scene.builder;
    // The lambda copies the function pointer, so it doesn't depend on the row it came from.
    return [builder = scene.builder](eng::SceneBuild& build)
    {
        // The copy from a later scene destroys itself.
        BuildAdsObject();
        builder(build);
    };
}

} // namespace

std::span<const BuildListScene> BuildList()
{
    // The span views a static array, so it stays valid for the whole run.
    return kBuildList;
}

void RegisterBuildList(eng::SceneManager& scenes)
{
    for (const BuildListScene& scene : kBuildList)
        scenes.AddToBuild(std::string(scene.name), BuilderOf(scene));
}

} // namespace game
