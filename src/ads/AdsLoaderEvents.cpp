// The sequencer's analytics event operations and the social SDK callbacks.
#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace game
{

// The recorder takes one string, so callers join the event name and its values before calling.
// With no recorder set, the text goes to the warning log and the call returns normally, so a
// caller's social event that follows is still sent.
void AdsLoader::RecordEvent(const std::string& message)
{
    if (UAnalytical* recorder = Analyticals.Get())
        recorder->LogEvent(message);
    else
        eng::Log::Warning("AdsLoader: no analytics recorder is set; event not recorded: " + message);
}

std::string AdsLoader::ConvertToTime(float Seconds)
{
    return FormatPlayTime(Seconds);
}

// The content views made here share one event name and are told apart only by the parameter pair.
// The sum value is the play time in raw seconds, not the formatted text that the recorder gets.
void AdsLoader::LogContentView(const std::string& parameter, const std::string& value)
{
    SocialLogAppEvent("fb_mobile_content_view", TotalGamePlayTime, {{parameter, value}});
}

void AdsLoader::GameQuitLogEvent()
{
    RecordEvent("GameQuit_GameplayTime: " + ConvertToTime(TotalGamePlayTime));
}

void AdsLoader::OpenGarageEventLog()
{
    RecordEvent("GarageOpened" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Garage Opened");
}

void AdsLoader::OpenShopEventLog()
{
    RecordEvent("ShopOpened:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Shop Opened");
}

void AdsLoader::MissionOrLevelStartedEventLog(int)
{
    // The mission number is not part of this event name.
    RecordEvent("MissionStarted" + ConvertToTime(TotalGamePlayTime));
    // The key is fb_level here, while the other content views in these operations use
    // fb_description. The value is fixed text and carries no mission number.
    LogContentView("fb_level", "Mission or Level Started");
}

void AdsLoader::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful)
{
    // The parts are joined without a separator: score 1200 with success gives
    // "MissionComplete_Score:1200Mission Status: Successfull". Anything that matches on these
    // names depends on the exact text.
    RecordEvent("MissionComplete_Score:" + std::to_string(LevelScore) +
                "Mission Status:" + (IsMissionSuccessful ? " Successfull" : " Failed"));
    // The score travels as the float sum value, which holds whole numbers exactly up to
    // 16,777,216.
    SocialLogAppEvent("fb_mobile_level_achieved", static_cast<float>(LevelScore),
                      {{"fb_description", "Mission or Level Complete"}});
}

void AdsLoader::ItemPurchaseEventLog(std::string ItemName, int ItemPrice)
{
    // An item "Coins" at 500 is recorded as "ItemPurchased_Name:Coins_ItemPrice:500". The social
    // event below carries the price as its sum but not the item name.
    RecordEvent("ItemPurchased_Name:" + ItemName + "_ItemPrice:" + std::to_string(ItemPrice));
    SocialLogAppEvent("fb_mobile_purchase", static_cast<float>(ItemPrice),
                      {{"fb_description", "Item or feature Purchased"}});
}

void AdsLoader::PauseEventLog()
{
    RecordEvent("GamePaused_AtGameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Game Paused");
}

void AdsLoader::BackToMenuFromPauseEventLog()
{
    RecordEvent("BackToMenuFromPause_GameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "Left game play from pause");
}

void AdsLoader::BackToMenuFromMissionResultEventLog()
{
    RecordEvent("BackToMenuFromMission_GameTime:" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "back to menu from mission or level complete screen");
}

void AdsLoader::NextFromMissionResultEventLog()
{
    RecordEvent("NextMissionFromGameOver_GameTime" + ConvertToTime(TotalGamePlayTime));
    LogContentView("fb_description", "back to menu from mission or level complete screen");
}

void AdsLoader::OnInitComplete()
{
    Log("Success - Check log for details");
    Log("Success Response: OnInitComplete Called\n");
    // Both states are read at the moment of the callback. They are turned into words by hand
    // because fmt would print a bool in lower case.
    Log(fmt::format("OnInitCompleteCalled IsLoggedIn='{}' IsInitialized='{}'",
                    SocialIsLoggedIn() ? "True" : "False", SocialIsInitialized() ? "True" : "False"));
    // The desktop social SDK never holds an access token, so there is no token line to add.
}

void AdsLoader::OnHideGame(bool isGameShown)
{
    // One word serves both log lines below, so they cannot disagree about the state.
    const char* shown = isGameShown ? "True" : "False";
    Log("Success - Check log for details");
    Log(fmt::format("Success Response: OnHideMovira Called {}\n", shown));
    Log(std::string("Is game shown: ") + shown);
}

} // namespace game
