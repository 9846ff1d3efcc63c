// The sequencer's analytics event operations and the social SDK callbacks.
#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"

#include <fmt/format.h>

namespace game
{

std::string AdsLoader::ConvertToTime(float Seconds)
{
    return FormatPlayTime(Seconds);
}

void AdsLoader::LogContentView(const std::string& parameter, const std::string& value)
{
    SocialLogAppEvent("fb_mobile_content_view", TotalGamePlayTime, {{parameter, value}});
}

void AdsLoader::GameQuitLogEvent()
{
    Analyticals->LogEvent("GameQuit_GameplayTime: " + ConvertToTime(TotalGamePlayTime));
}

void AdsLoader::OpenGarageEventLog()
{
    Analyticals->LogEvent("GarageOpened" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Garage Opened");
}

void AdsLoader::OpenShopEventLog()
{
    Analyticals->LogEvent("ShopOpened:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Shop Opened");
}

void AdsLoader::MissionOrLevelStartedEventLog(int)
{
    // The mission number is not part of this event name.
    Analyticals->LogEvent("MissionStarted" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_level", "Mission or Level Started");
}

void AdsLoader::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful)
{
    Analyticals->LogEvent("MissionComplete_Score:" + std::to_string(LevelScore) +
                          "Mission Status:" + (IsMissionSuccessful ? " Successfull" : " Failed"));
    SocialLogAppEvent("fb_mobile_level_achieved", static_cast<float>(LevelScore),
                      {{"fb_description", "Mission or Level Complete"}});
}

void AdsLoader::ItemPurchaseEventLog(std::string ItemName, int ItemPrice)
{
    Analyticals->LogEvent("ItemPurchased_Name:" + ItemName + "_ItemPrice:" + std::to_string(ItemPrice));
    SocialLogAppEvent("fb_mobile_purchase", static_cast<float>(ItemPrice),
                      {{"fb_description", "Item or feature Purchased"}});
}

void AdsLoader::PauseEventLog()
{
    Analyticals->LogEvent("GamePaused_AtGameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Game Paused");
}

void AdsLoader::BackToMenuFromPauseEventLog()
{
    Analyticals->LogEvent("BackToMenuFromPause_GameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Left game play from pause");
}

void AdsLoader::BackToMenuFromMissionResultEventLog()
{
    Analyticals->LogEvent("BackToMenuFromMission_GameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "back to menu from mission or level complete screen");
}

void AdsLoader::NextFromMissionResultEventLog()
{
    Analyticals->LogEvent("NextMissionFromGameOver_GameTime" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "back to menu from mission or level complete screen");
}

void AdsLoader::OnInitComplete()
{
    Log("Success - Check log for details");
    Log("Success Response: OnInitComplete Called\n");
    Log(fmt::format("OnInitCompleteCalled IsLoggedIn='{}' IsInitialized='{}'",
                    SocialIsLoggedIn() ? "True" : "False", SocialIsInitialized() ? "True" : "False"));
    // The desktop social SDK never holds an access token, so there is no token line to add.
}

void AdsLoader::OnHideGame(bool isGameShown)
{
    const char* shown = isGameShown ? "True" : "False";
    Log("Success - Check log for details");
    Log(fmt::format("Success Response: OnHideMovira Called {}\n", shown));
    Log(std::string("Is game shown: ") + shown);
}

} // namespace game
