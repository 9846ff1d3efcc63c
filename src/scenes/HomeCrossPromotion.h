#pragma once

namespace eng
{
class SceneBuild;
}

namespace game
{

// The home tile of the main menu: a slice that puts, under the menu panel ("/Canvas/Menu"), a
// tile with the promoted app's image or looping video, its title and a button, and sets the
// home-tile fields of the scene's CrossPromotion (built with the loading window). A scene without
// that menu or that script gets no tile (logged).
void BuildHomeCrossPromotion(eng::SceneBuild& build);

} // namespace game
