#pragma once

// Every key of the player profile, as stored in the preference store. There is no profile object:
// scripts read a key when they need it and write it back at once. Integer keys read 0 when
// absent, string keys "", and booleans are stored as 1 or 0.

#include <string>
#include <string_view>

namespace game
{

inline constexpr std::string_view kEarning = "Earning";             // int: cash balance
inline constexpr std::string_view kTotalEarning = "TotalEarning";   // int: reward of the level just played
inline constexpr std::string_view kRewardPaid = "RewardPaid";       // int: 1 = that reward is paid
inline constexpr std::string_view kUnlockedLevel = "UnlockedLevel"; // int: highest playable level, 0 means 1
inline constexpr std::string_view kLevel = "Level";                 // int: chosen level, 1..15
inline constexpr std::string_view kVehicle = "Vehicle";             // int: chosen bike index, from 0
inline constexpr std::string_view kCarPrefix = "Car";               // "Car<index>" int: 1 = bike owned
inline constexpr std::string_view kGameOver = "GameOver";           // string: outcome of the last level
inline constexpr std::string_view kIsTutorial = "IsTutorial";       // int: 1 = tutorial finished
inline constexpr std::string_view kMusic = "Music";                 // int: 0 = music on, 1 = off
inline constexpr std::string_view kSound = "Sound";                 // int: 0 = effects on, 1 = off
inline constexpr std::string_view kGraphics = "Graphics";           // int: quality 0 Low, 1 Medium, 2 High
inline constexpr std::string_view kPrivacy = "Privacy";             // int: 1 = main-menu notice acknowledged
inline constexpr std::string_view kPrivacyPanel = "PrivacyPanel";   // int: 1 = first-launch consent given
inline constexpr std::string_view kIsLanguageSelected = "isLanguageSelected"; // int: 1 = language chosen
inline constexpr std::string_view kSelectedLanguage = "SelectedLanguage";     // int: language list index
inline constexpr std::string_view kRateUs = "RateUs";                       // int: 1 = went to the store page
inline constexpr std::string_view kNotificationsSent = "NotificationsSent"; // int: 1 = reminders scheduled
inline constexpr std::string_view kFreeCash = "FreeCash";                   // int: 1 = free-cash reward due
inline constexpr std::string_view kIsFreeCash = "IsFreeCash";               // string: "Yes" once requested
inline constexpr std::string_view kDoubleDailyReward = "DoubleDailyReward"; // int: 1 = doubled reward due
inline constexpr std::string_view kDailyGet = "DailyGet";                   // int: last daily reward claimed

// Values of "GameOver".
inline constexpr std::string_view kOutcomeLevelCompleted = "LevelCompleted";
inline constexpr std::string_view kOutcomeTimeUp = "TimeUp";
inline constexpr std::string_view kOutcomeCrash = "Crash";

// Number of levels of the game (the time-limit table, the "/15" of the results screen).
inline constexpr int kLevelCount = 15;

// Ownership key of bike `index`: "Car0", "Car1", ...
std::string CarKey(int index);

} // namespace game
