#pragma once

// The icons of the level's HUD and results screen, drawn in code as white shapes (tinted by
// the widgets) and registered with the renderer's sprite table under the names below.

namespace game::hud
{

inline constexpr const char* kNeedle = "hud_needle"; // points right, pivot at its left end
inline constexpr const char* kHome = "hud_home";
inline constexpr const char* kRestart = "hud_restart";
inline constexpr const char* kCamera = "hud_camera";
inline constexpr const char* kReset = "hud_reset";
inline constexpr const char* kNitro = "hud_nitro";
inline constexpr const char* kHandbrake = "hud_handbrake";
inline constexpr const char* kMarker = "hud_marker"; // the end point while in view
inline constexpr const char* kClose = "hud_close";
inline constexpr const char* kCheck = "hud_check";
inline constexpr const char* kStarOutline = "hud_star_outline"; // an empty rating star

// Registers every icon with the current renderer (drawn once per run, uploaded per call).
void RegisterHudSprites();

} // namespace game::hud
