#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <string>

namespace game
{

// "h:m:s" of a play time in seconds, each part a plain integer (125.9 -> "0:2:5").
std::string FormatPlayTime(float seconds);

// The analytics recorder: its own play-time clock and one custom event per call.
class UAnalytical : public eng::Behaviour
{
public:
    float TotalGamePlayTime = 0.0f; // s of game time since the recorder was created

    void LateUpdate() override;
    void OnApplicationQuit() override;

    void LogEvent(std::string Message);
    std::string ConvertToTime(float Seconds) { return FormatPlayTime(Seconds); }
    void GameQuitLogEvent();
    void OpenGarageEventLog();
    void OpenShopEventLog();
    void MissionOrLevelStartedEventLog(int MissionNumber);
    void MissionResultEventLog(int LevelScore, bool IsMissionSuccessful);
    void ItemPurchaseEventLog(std::string ItemName, int ItemPrice);
    void PauseEventLog();
    void BackToMenuFromPauseEventLog();
    void BackToMenuFromMissionResultEventLog();
    void NextFromMissionResultEventLog();

    static void Bind(eng::Binder<UAnalytical>& b);

private:
    std::string Time() { return FormatPlayTime(TotalGamePlayTime); }
};

} // namespace game
