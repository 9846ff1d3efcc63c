#pragma once

// Builders for the plain widgets that screens are made of, shared by the platform's own panels
// (the daily-rewards calendar) and the game's UI kit. Positions and sizes are canvas units of the
// 1920×1080 reference, y up from the parent's centre; every object is on the UI layer.

#include "platform/math/Types.h"

#include <string>

namespace eng
{
class GameObject;
class Transform;
} // namespace eng

namespace eng::ui
{

class Button;
class Image;
class Text;

// An object with a rect transform of `size` at `position` under `parent`.
GameObject* CreateUiObject(const std::string& name, Transform* parent, Vec2 position, Vec2 size);
// A plain coloured rectangle.
Image* CreatePanel(const std::string& name, Transform* parent, Vec2 position, Vec2 size, Color color);
// White centred text that never takes a press from the widget below it.
Text* CreateLabel(const std::string& name, Transform* parent, const std::string& text, Vec2 position,
                  Vec2 size, int fontSize);
// A coloured button with a black centred label in a child named "Text".
Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, Vec2 position,
                     Vec2 size, Color color, int fontSize);

} // namespace eng::ui
