#pragma once

// Small builders for the screens' widgets, so each scene builder reads like a layout. Positions
// and sizes are canvas units of the 1920×1080 reference, y up from the parent's centre.

#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>
#include <string>

namespace game
{
class LoadingManager;
}

namespace game::kit
{

// A root object with a full-screen canvas.
eng::GameObject* Canvas(const std::string& name = "Canvas");
// The scene's event system (pointer routing and the back key).
eng::GameObject* EventSystem();
// A plain coloured rectangle.
eng::ui::Image* Panel(const std::string& name, eng::Transform* parent, eng::Vec2 position, eng::Vec2 size,
                      eng::Color color);
// A panel stretched over its whole parent.
eng::ui::Image* FullScreenPanel(const std::string& name, eng::Transform* parent, eng::Color color);
eng::ui::Text* Label(const std::string& name, eng::Transform* parent, const std::string& text,
                     eng::Vec2 position, eng::Vec2 size, int fontSize = 48);
// A button with a centred label in a child named "Text".
eng::ui::Button* Button(const std::string& name, eng::Transform* parent, const std::string& label,
                        eng::Vec2 position, eng::Vec2 size = {420.0f, 120.0f});

// A button that moves to `scene` through the scene's loading window, as screens do:
// LoadingManager.LoadLevel(scene, unloadScene).
eng::ui::Button* LoaderButton(const std::string& name, eng::Transform* parent, const std::string& label,
                              eng::Vec2 position, LoadingManager* loader, std::string_view scene,
                              std::string_view unloadScene);

// The loading window of a screen: a "LoadingManager" root object carrying the script, and under
// `canvas` an inactive "LoadingWindow" with the progress bar, the continue button (SwitchScene)
// and a cancel button (CancelOperation).
LoadingManager* LoadingWindow(eng::Transform* canvas);

// A label that shows the caption `key` of the caption table in the current language.
eng::ui::Text* Caption(const std::string& name, eng::Transform* parent, const std::string& key,
                       eng::Vec2 position, eng::Vec2 size, int fontSize = 48);
// A button whose label is the caption `key`.
eng::ui::Button* CaptionButton(const std::string& name, eng::Transform* parent, const std::string& key,
                               eng::Vec2 position, eng::Vec2 size = {420.0f, 120.0f});
// A dialog: an inactive full-screen backdrop that takes every tap (a tap on it does nothing) with
// the dialog's panel of `size` as its first child ("Panel", a rounded card), which the pop
// animates. Returns the backdrop; the panel is its child 0.
eng::GameObject* Dialog(const std::string& name, eng::Transform* parent, eng::Vec2 size);
// The panel of a dialog made by Dialog.
eng::Transform* DialogPanel(eng::GameObject* dialog);
// The studio's logo (a wheel badge over the studio's name) centred under `parent`.
void StudioLogo(eng::Transform* parent);

} // namespace game::kit
