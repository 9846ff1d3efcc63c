// The results screen, for now a plain menu: Game Over → Level Selection, Game Play or Main Menu.
// The front end's screens have builders of their own (MainMenuScene.cpp, ...).

#include "flow/SceneNames.h"
#include "scenes/BuildList.h"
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

void BuildGameOver(SceneBuild& build)
{
    BuildMenuScreen(build, "Results",
                    {{"Next", "Next", S(kSceneLevelSelection), S(kSceneGameOver)},
                     {"Restart", "Restart", S(kSceneGamePlay), ""},
                     {"Menu", "Menu", S(kSceneMainMenu), ""}});
}

} // namespace game
