#pragma once

// Names of the scenes of the build, as loaded by name. The privacy scene must stay first and the
// splash second: the privacy panel's loader moves on by build index.

#include <array>
#include <string_view>

namespace game
{

inline constexpr std::string_view kScenePrivacy = "Privacy";
inline constexpr std::string_view kSceneSplash = "Splash";
inline constexpr std::string_view kSceneMainMenu = "Main Menu";
inline constexpr std::string_view kSceneVehicleSelection = "Vehicle Selection";
inline constexpr std::string_view kSceneLevelSelection = "Level Selection";
inline constexpr std::string_view kSceneGamePlay = "Game Play";
inline constexpr std::string_view kSceneGameOver = "Game Over";

inline constexpr int kPrivacySceneIndex = 0;
inline constexpr int kSplashSceneIndex = 1;

// The build list in order.
inline constexpr std::array<std::string_view, 7> kBuildScenes = {
    kScenePrivacy,        kSceneSplash,   kSceneMainMenu, kSceneVehicleSelection,
    kSceneLevelSelection, kSceneGamePlay, kSceneGameOver,
};

} // namespace game
