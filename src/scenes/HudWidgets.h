#pragma once

// Widget builders of the level's HUD and results screens: anchored rectangles, icons, round
// icon buttons with a pressed look, and panel buttons with an icon over a caption. Sizes and
// positions are canvas units of the 1920×1080 reference; `anchor` is the point of the parent
// (0..1 each way) the position is measured from.

#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace game::hud
{

inline constexpr eng::Vec2 kCentre{0.5f, 0.5f};
inline constexpr eng::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr eng::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr eng::Vec2 kTop{0.5f, 1.0f};
inline constexpr eng::Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr eng::Vec2 kBottomRight{1.0f, 0.0f};

// The button colours the level's menus share: go on, stop or leave, and a plain choice.
inline constexpr eng::Color kGo{0.3f, 0.85f, 0.35f, 1.0f};
inline constexpr eng::Color kStop{0.95f, 0.35f, 0.3f, 1.0f};
inline constexpr eng::Color kNeutral{0.92f, 0.92f, 0.95f, 1.0f};

inline constexpr float kMinButton = 150.0f; // smallest icon button a thumb hits reliably

eng::GameObject* Node(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 position,
                      eng::Vec2 size);
// An object stretched over its whole parent.
eng::GameObject* Stretched(const std::string& name, eng::Transform* parent);
eng::ui::Image* Picture(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 position,
                        eng::Vec2 size, const std::string& sprite, eng::Color color);
eng::ui::Text* Caption(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 position,
                       eng::Vec2 size, const std::string& text, int fontSize,
                       eng::Color color = eng::Color::White());
// A full-screen dim layer that takes every pointer (a modal's background).
eng::ui::Image* Blocker(const std::string& name, eng::Transform* parent, float alpha = 0.6f);
// A framed panel: an outline colour around a dark body.
eng::ui::Image* Frame(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 position,
                      eng::Vec2 size, eng::Color outline);
// A round button of `diameter` with an icon (rotated by `iconDegrees`); it turns orange while held.
eng::ui::Button* RoundButton(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                             eng::Vec2 position, float diameter, const std::string& icon,
                             float iconDegrees = 0.0f);
// A rounded button with an icon above its caption.
eng::ui::Button* PanelButton(const std::string& name, eng::Transform* parent, eng::Vec2 position,
                             eng::Vec2 size, const std::string& icon, const std::string& caption,
                             eng::Color color);

} // namespace game::hud
