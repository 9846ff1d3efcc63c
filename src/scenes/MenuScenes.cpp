// The screens between the splash and the level, for now plain menus that move along the scene
// graph: Main Menu → Vehicle Selection → Level Selection → Game Play; Game Over → Level
// Selection, Game Play or Main Menu; and back one step from the garage and the level list.

#include "flow/SceneNames.h"
#include "scenes/BuildList.h"
#include "scenes/HomeCrossPromotion.h"
#include "scenes/MenuScreen.h"

namespace game
{

using namespace eng;

namespace
{
std::string S(std::string_view name)
{
    return std::string(name);
}
} // namespace

void BuildMainMenu(SceneBuild& build)
{
    BuildMenuScreen(build, "Motorbike Missions", {{"Play", "Play", S(kSceneVehicleSelection), ""}});
    BuildHomeCrossPromotion(build);
}

void BuildVehicleSelection(SceneBuild& build)
{
    BuildMenuScreen(
        build, "Garage",
        {{"Select", "Select", S(kSceneLevelSelection), ""}, {"Back", "Back", S(kSceneMainMenu), ""}});
}

void BuildLevelSelection(SceneBuild& build)
{
    BuildMenuScreen(build, "Levels",
                    {{"Play", "Play", S(kSceneGamePlay), S(kSceneLevelSelection)},
                     {"Back", "Back", S(kSceneVehicleSelection), S(kSceneLevelSelection)}});
}

void BuildGameOver(SceneBuild& build)
{
    BuildMenuScreen(build, "Results",
                    {{"Next", "Next", S(kSceneLevelSelection), S(kSceneGameOver)},
                     {"Restart", "Restart", S(kSceneGamePlay), ""},
                     {"Menu", "Menu", S(kSceneMainMenu), ""}});
}

} // namespace game
