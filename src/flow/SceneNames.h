#pragma once

// Names of the scenes of the build, as loaded by name. Their order is the build list's
// (scenes/BuildList.cpp), which checks at compile time that the privacy scene is first and the
// splash second: the privacy panel's loader moves on by build index.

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

// The ad test screen and the demonstration scenes that chain the ad placements.
inline constexpr std::string_view kSceneAdTest = "Test";
inline constexpr std::string_view kSceneAdTest2 = "Test2";
inline constexpr std::string_view kSceneAdPause = "Pause";
inline constexpr std::string_view kSceneAdGameOver = "GameOver";
inline constexpr std::string_view kSceneAdMainMenu = "MainMenu";
// Several rideable bikes on a street grid with traffic.
inline constexpr std::string_view kSceneBikeSwitch = "Bike Switch";
// The level scene on a straight road with a test track beside it, for riding tests.
inline constexpr std::string_view kSceneProvingGround = "Proving Ground";

inline constexpr int kPrivacySceneIndex = 0;
inline constexpr int kSplashSceneIndex = 1;

} // namespace game
