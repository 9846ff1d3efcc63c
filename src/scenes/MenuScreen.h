#pragma once

#include "platform/engine/Scene.h"

#include <string>
#include <vector>

namespace game
{

class LoadingManager;

// A button of a plain menu screen that moves on through the loading window.
struct MoveButton
{
    std::string name;        // object name under "Canvas/Menu"
    std::string label;       // text on the button
    std::string scene;       // scene to load
    std::string unloadScene; // scene to return to on a cancel ("" = stay)
};

// A screen with a title, a column of move buttons and the loading window. The screens of the
// front end replace these with their own layouts; the moves between them stay the same.
void BuildMenuScreen(eng::SceneBuild& build, std::string title, std::vector<MoveButton> buttons);

} // namespace game
