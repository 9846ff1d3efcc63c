/*
 * Keeps a play-time clock and reports game events as custom analytics events. LateUpdate advances
 * the clock each frame, and most event methods append its value, formatted by FormatPlayTime, to a
 * fixed label. Every event goes through LogEvent, which hands the finished text to
 * SendCustomEvent. The details are part of that text, so changing a label or its punctuation
 * changes the event that is sent.
 */
#include "analytics/UAnalytical.h"

#include "ads/AdsPlatform.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "profile/PlaySession.h"

#include <algorithm>
#include <cmath>

namespace game
{

std::string FormatPlayTime(float seconds)
{
    // The hour count is an int: a time beyond about 220 000 years (or not a number, or infinite)
    // would make the casts below undefined, so it reads as that limit (or 0).
    constexpr float kLimit = 7.0e12f;
    // The NaN test has to come first, because clamp would pass a NaN through. At the limit the
    // hours are 7.0e12 / 3600, about 1.94e9, which still fits a 32-bit int.
    seconds = std::isnan(seconds) ? 0.0f : std::clamp(seconds, -kLimit, kLimit);
    // Each cast drops the fraction: 3725.9 gives h = 1 with 125.9 left, then m = 2 and s = 5, so
    // "1:2:5". Parts are not padded with zeros.
    int h = static_cast<int>(seconds / 3600.0f);
    float rest = seconds - 3600.0f * static_cast<float>(h);
    int m = static_cast<int>(rest / 60.0f);
    int s = static_cast<int>(rest - 60.0f * static_cast<float>(m));
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

void UAnalytical::LateUpdate()
{
    // Rides the player does not play (the menu's attract ride) are not play time.
    if (PlaySession::ServicesHeld()) return;
    TotalGamePlayTime += eng::Time::deltaTime();
}

// The last chance to report the total play time, as the clock is kept only in memory here.
void UAnalytical::OnApplicationQuit()
{
    GameQuitLogEvent();
}

void UAnalytical::LogEvent(std::string Message)
{
    SendCustomEvent(Message);
}

void UAnalytical::GameQuitLogEvent()
{
    LogEvent("GameQuit_GameplayTime: " + Time());
}

void UAnalytical::OpenGarageEventLog()
{
    LogEvent("GarageOpened_GamePlayTime:" + Time());
}

void UAnalytical::OpenShopEventLog()
{
    LogEvent("ShopOpened_GameTime:" + Time());
}

// Mission 3 started at 125.9 seconds sends "MissionStarted_MissionNumber:3_GameTime0:2:5".
void UAnalytical::MissionOrLevelStartedEventLog(int MissionNumber)
{
    LogEvent("MissionStarted_MissionNumber:" + std::to_string(MissionNumber) + "_GameTime" + Time());
}

// Carries the score and the outcome but, unlike the neighbouring events, no play time.
void UAnalytical::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful)
{
    LogEvent("MissionComplete_Score:" + std::to_string(LevelScore) +
             "Mission Status:" + (IsMissionSuccessful ? " Successfull" : " Failed"));
}

// A helmet bought for 250 sends "ItemPurchased_Name:Helmet_ItemPrice:250" if "Helmet" is the name
// passed in.
void UAnalytical::ItemPurchaseEventLog(std::string ItemName, int ItemPrice)
{
    LogEvent("ItemPurchased_Name:" + ItemName + "_ItemPrice:" + std::to_string(ItemPrice));
}

void UAnalytical::PauseEventLog()
{
    LogEvent("GamePaused_AtGameTime:" + Time());
}

void UAnalytical::BackToMenuFromPauseEventLog()
{
    LogEvent("BackToMenuFromPause_GameTime:" + Time());
}

void UAnalytical::BackToMenuFromMissionResultEventLog()
{
    LogEvent("BackToMenuFromMission_GameTime:" + Time());
}

void UAnalytical::NextFromMissionResultEventLog()
{
    LogEvent("NextMissionFromGameOver_GameTime" + Time());
}

void UAnalytical::Bind(eng::Binder<UAnalytical>& b)
{
    b.MB_FIELD(TotalGamePlayTime)
        .MB_OP(LogEvent)
        .MB_OP(ConvertToTime)
        .MB_OP(GameQuitLogEvent)
        .MB_OP(OpenGarageEventLog)
        .MB_OP(OpenShopEventLog)
        .MB_OP(MissionOrLevelStartedEventLog)
        .MB_OP(MissionResultEventLog)
        .MB_OP(ItemPurchaseEventLog)
        .MB_OP(PauseEventLog)
        .MB_OP(BackToMenuFromPauseEventLog)
        .MB_OP(BackToMenuFromMissionResultEventLog)
        .MB_OP(NextFromMissionResultEventLog);
}

REGISTER_CLASS(UAnalytical, eng::Behaviour);

} // namespace game
