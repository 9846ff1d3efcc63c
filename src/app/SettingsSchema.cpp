/*
 * Builds the table of rules that the game's settings are checked against, one row for each key,
 * and hands it out as a read-only view. The table is made on the first request and shared by later
 * callers. Nothing here reads or changes a setting; the rows are plain data.
 */
#include "app/SettingsSchema.h"

#include <vector>

namespace app
{

namespace
{
using eng::SettingType;

// Ranges are what the game can use: a timeout or an ad hold of ten minutes is already absurd,
// and a screen larger than 8K asks the renderer for gigabytes.
std::vector<eng::SettingRule> BuildSchema()
{
    // Each row gives the key's path, type, lowest value, highest value and default; String and
    // Bool rows hold 0, 0 as their range. A screen width of 8000 is above 7680, so 1280 takes its
    // place. A new default must lie within its own range. Rows cannot relate two keys: a traffic
    // radius of 80 with a physicsRadius of 5000 fits both rows. The packageId and productName
    // defaults are repeated as fallbacks in main.cpp and ReplayRun.cpp and have to change together
    // with them.
    return {
        {"/packageId", SettingType::String, 0, 0, "com.studio.motorbike"},
        {"/productName", SettingType::String, 0, 0, "Motorbike Missions"},
        {"/runningPlatform", SettingType::String, 0, 0, "android"},
        {"/screen/width", SettingType::Int, 16, 7680, 1280},
        {"/screen/height", SettingType::Int, 16, 4320, 720},
        {"/screen/fullscreen", SettingType::Bool, 0, 0, false},
        {"/clearData", SettingType::Bool, 0, 0, false},
        {"/privacy/selectedAccount", SettingType::Int, 0, 5, 1},
        {"/menu/developerAddress", SettingType::String, 0, 0, "market://dev?id=Redline+Garage"},
        {"/menu/policyAddress", SettingType::String, 0, 0, "https://motorbike-missions.example/privacy/"},
        {"/device/internetReachable", SettingType::Bool, 0, 0, true},
        {"/device/opener", SettingType::String, 0, 0, "xdg-open"},
        {"/store/appAddress", SettingType::String, 0, 0, "market://details?id="},
        {"/level/controlMode", SettingType::String, 0, 0, "touch"},
        {"/net/timeoutSeconds", SettingType::Number, 0.1, 600, 30},
        {"/net/maxBytes", SettingType::Int, 1024, 1 << 30, 16777216},
        {"/services/remoteConfig/source", SettingType::String, 0, 0, "remote-config.json"},
        {"/services/social/loggedIn", SettingType::Bool, 0, 0, false},
        {"/services/localization/language", SettingType::String, 0, 0, "English"},
        {"/ads/debugPackage", SettingType::Bool, 0, 0, false},
        {"/ads/sendNotifications", SettingType::Bool, 0, 0, false},
        {"/ads/applovin/sdkKey", SettingType::String, 0, 0, ""},
        {"/ads/applovin/rewardAmount", SettingType::Int, 0, 1000000, 10},
        {"/ads/applovin/rewardCurrency", SettingType::String, 0, 0, "coins"},
        {"/ads/video/supported", SettingType::Bool, 0, 0, true},
        {"/ads/video/initSeconds", SettingType::Number, 0, 60, 0.5},
        {"/ads/video/testMode", SettingType::Bool, 0, 0, true},
        {"/ads/overlay/interstitialSeconds", SettingType::Number, 0, 600, 3.0},
        {"/ads/overlay/rewardedSeconds", SettingType::Number, 0, 600, 5.0},
        {"/traffic/cars", SettingType::Int, 0, 500, 24},
        {"/traffic/pedestrians", SettingType::Int, 0, 500, 16},
        {"/traffic/radius", SettingType::Number, 80, 5000, 220},
        {"/traffic/physicsRadius", SettingType::Number, 30, 5000, 90},
        {"/render/lowResolutionScale", SettingType::Number, 0.5, 1, 0.6},
        {"/crossPromotion/selectGameStore", SettingType::Int, -1, 9, 0},
        {"/crossPromotion/maxDescriptorBytes", SettingType::Int, 1024, 1 << 30, 1048576},
        {"/crossPromotion/maxImageBytes", SettingType::Int, 1024, 1 << 30, 16777216},
        {"/crossPromotion/maxVideoBytes", SettingType::Int, 1024, 1 << 30, 67108864},
        {"/crossPromotion/demoPort", SettingType::Int, 1024, 65535, 18735},
    };
}
} // namespace

std::span<const eng::SettingRule> GameSettingsSchema()
{
    // The span returned below does not own its rows, so the vector has to be static: a plain local
    // would leave callers with a dangling view. Being const, it never reallocates under them.
    static const std::vector<eng::SettingRule> schema = BuildSchema();
    return schema;
}

} // namespace app
