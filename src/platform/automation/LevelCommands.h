#pragma once

#include <nlohmann/json.hpp>

namespace eng
{

class AutomationDriver;
class GameObject;

// Driver commands for playing a level by script: `place` (move an object, and its rigid body,
// at once) and `sounds` (the one-shot sounds played since a number).
void AddLevelCommands(AutomationDriver& driver);

// What `find` adds for a widget: its rect size, its screen rectangle in pixels (from the
// bottom-left), whether it is pressed and its image's sprite.
void AddWidgetDetails(const GameObject& object, nlohmann::json& answer);

} // namespace eng
