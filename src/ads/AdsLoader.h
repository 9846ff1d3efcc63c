#pragma once

#include "analytics/UAnalytical.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"

#include <string>
#include <vector>

namespace game
{

class AdmobController;
class ApplovinController;
class FilesAdsManager;
class VideoAdsController;

// The game's one ad service: named placements choose an ad network by a per-placement sequence
// and a rotating counter. Also the banner switch, the ad debug log, the analytics event set and
// the notification texts. One instance lives for the whole run.
class AdsLoader : public eng::Behaviour
{
public:
    static constexpr int kCodes = 4; // network codes per placement

    eng::Ref<UAnalytical> Analyticals; // recorder of the event operations
    std::vector<std::string> NotificationStrings = std::vector<std::string>(7); // reminder texts
    bool DebugPackage = false;      // Log writes to the ad test screen
    bool SendNotifications = false; // the reminders may be scheduled
    static eng::Ref<AdsLoader> instance;
    std::string DefaultAdsSequenceTemplete =
        "0,1,2,3,0,2,1,3,1,2,0,3,0,1,2,3,1,2,0,3,2,0,1,3,0,2,1,3,0,1,2,3";
    std::string RemoteSettingSequence; // the sequence string in use
    std::vector<int> intSequence;      // every entry of the string, parsed
    std::vector<std::string> splitstr; // every entry of the string as text
    std::vector<int> MainMenuSequence = std::vector<int>(kCodes);
    std::vector<int> PauseMenuSequence = std::vector<int>(kCodes);
    std::vector<int> PauseRestartSequence = std::vector<int>(kCodes);
    std::vector<int> PauseHomeSequence = std::vector<int>(kCodes);
    std::vector<int> GameOverHomeSequence = std::vector<int>(kCodes);
    std::vector<int> GameOverNextSequence = std::vector<int>(kCodes);
    std::vector<int> GameOverRestartSequence = std::vector<int>(kCodes);
    std::vector<int> FreeCashSequence = std::vector<int>(kCodes);
    int MainMenu_Ads_Counter = 0; // 0..3, per placement
    int PauseMenuAds_Counter = 0;
    int Pause_RestartAds_Counter = 0;
    int Pause_HomeAds_Counter = 0;
    int GameOver_HomeAds_Counter = 0;
    int GameOver_NextAds_Counter = 0;
    int GameOver_RestartAds_Counter = 0;
    int FreeCash_Counter = 0;
    float TotalGamePlayTime = 0.0f; // s of game time since created

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Placements (fire and forget).
    void MainMenu_Ads();
    void PauseMenuAds();
    void Pause_RestartAds();
    void Pause_HomeAds();
    void GameOver_HomeAds();
    void GameOver_NextAds();
    void GameOver_RestartAds();
    void FreeCash();
    void DoubleDailyReward();

    // Banner.
    void ShowBanner_Top();
    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_Bottom();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void ShowBanner_Center();
    void HideBanner();
    void DestroyBanners();

    // Direct shows, outside the sequences.
    void ShowAdmob_Onnly();
    void ShowAdmob_Rewarded();
    void ShowApplovinBannerAd();
    void ShowApplovinInterstitialAd();
    void ShowApplovinRewarded();
    void ShowVideoAds_VideoAd();
    void ShowVideoAds_RewardedVideo();
    void ShowIronSourceInterstitial();
    void ShowIronSourceRewarded();

    // Analytics events.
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
    std::string ConvertToTime(float Seconds);
    void OnInitComplete();
    void OnHideGame(bool isGameShown);

    void Log(std::string lg);
    // Log through the live instance; dropped when there is none.
    static void DebugLog(const std::string& lg);

    // The sequencer's inner steps.
    void ParseSequences();
    void RequestAdSequence(std::vector<int> adsequence, std::string type);
    void RunIntertitialSequence(std::vector<int> adsequence, int counter);
    void RunVideoAdSequence(std::vector<int> adsequence, int counter);
    bool RequestInterstitialAd(int adid);
    bool RequestVideoAd(int adid);

    static void Bind(eng::Binder<AdsLoader>& b);

private:
    template <typename F>
    void Guarded(const char* placement, F&& body);
    bool BannersAllowed() const;
    // The adapters, or nullptr with a log line when one is missing.
    AdmobController* Admob() const;
    ApplovinController* Applovin() const;
    VideoAdsController* VideoAds() const;
    FilesAdsManager* IronSource() const;
    void LogContentView(const std::string& parameter, const std::string& value);
    // A custom event through `Analyticals`; without a recorder it is logged and dropped.
    void RecordEvent(const std::string& message);
};

} // namespace game
