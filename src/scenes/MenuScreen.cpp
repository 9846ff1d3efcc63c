/*
 * Queues one build slice that creates a menu screen: event system, canvas, menu panel, loading
 * window, title and a column of buttons, each given the loader and its scene names.
 */
#include "scenes/MenuScreen.h"

#include "flow/LoadingManager.h"
#include "scenes/UiKit.h"

namespace game
{

using namespace eng;

void BuildMenuScreen(SceneBuild& build, std::string title, std::vector<MoveButton> buttons)
{
    // The closure owns the title and the buttons, so it stays valid after this function's
    // parameters are gone.
    build.Slice(
        [title = std::move(title), buttons = std::move(buttons)]
        {
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            // The menu comes first so the loading window, a later sibling, covers it.
            Transform* menu = kit::FullScreenPanel("Menu", canvas, {0.1f, 0.12f, 0.18f, 1.0f})->transform();
            LoadingManager* loader = kit::LoadingWindow(canvas);
            kit::Label("Title", menu, title, {0.0f, 380.0f}, {1600.0f, 160.0f}, 96);
            // Buttons run downwards from 120 in list order, so three of them sit at 120, -50 and
            // -220.
            float y = 120.0f;
            for (const MoveButton& b : buttons)
            {
                kit::LoaderButton(b.name, menu, b.label, {0.0f, y}, loader, b.scene, b.unloadScene);
                y -= 170.0f;
            }
        });
}

} // namespace game
