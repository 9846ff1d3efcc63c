/*
 * Runs a level's HUD from countdown to exit. Awake and Start prepare sound, level number, time
 * limit and tutorial state; Update then counts down, derives the reward and checks for an ending.
 * Other scripts report through flags such as isGameCompleted and gameOver, which
 * GameOverController turns into a stored outcome and a scene load. mLeft is set on every way out
 * and stops Update, so a level isn't ended twice while a scene loads.
 */
#include "level/UIManager.h"

#include "ads/AdsLoader.h"
#include "flow/LoadingManager.h"
#include "flow/SceneNames.h"
#include "level/LevelChoice.h"
#include "level/LevelClock.h"
#include "level/LevelServices.h"
#include "level/bubbleEffect.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "profile/ProfileKeys.h"

namespace game
{

using namespace eng;

Ref<UIManager> UIManager::instance;

namespace
{
constexpr float kBannerDelay = 3.0f;   // s after the start
constexpr float kTutorialHint = 3.0f;  // s of real time
constexpr int kSmallTextCapacity = 15; // the string's own buffer: no heap for the timer text

void Show(const Ref<GameObject>& object, bool active)
{
    if (object) object->SetActive(active);
}
} // namespace

void UIManager::Awake()
{
    instance = this;
    mTimerText.reserve(kSmallTextCapacity);
    Show(musicSource, PlayerPrefs::GetInt(kMusic) == 0);
    if (source) source->gameObject()->SetActive(!EffectsMuted());
    KeepScreenOn();
    // Set in Awake so that Start can pick the time limit and tutorial from it.
    levelNum = LevelChoice::CurrentLevelNumber(kLevelCount);
}

void UIManager::OnDestroy()
{
    // Clears the shared reference only if it's still this object, since another UIManager may
    // already have replaced it.
    if (instance.Get() == this) instance = Ref<UIManager>();
}

void UIManager::Start()
{
    // Clears the last run's reward, so a crash or time-up leaves it at 0; only a completed level
    // writes it.
    PlayerPrefs::SetInt(kTotalEarning, 0);
    PlayerPrefs::SetInt(kRewardPaid, 0);
    // An out-of-range level number keeps the mytime already set on the object.
    if (levelNum >= 1 && levelNum <= kLevelCount) mytime = LevelTimeLimit(levelNum);
    // Fills the timer text before the first Update, which matters on level 1, where Update waits
    // for the tutorial. It also takes off one frame's time.
    TimeCalculation();
    SetMasterVolume(1.0f);
    if (PlayerPrefs::GetInt(kIsTutorial) == 1)
    {
        IsTutorial = true;
        Show(TrafficeSpawner, true);
    }
    else if (levelNum == 1)
        Show(Fulltutorial, true);
    else
    {
        // Only level 1 teaches; a later level is never held idle by an unfinished tutorial.
        Log::Info("UIManager: tutorial not finished, but it belongs to level 1; level starts running");
        IsTutorial = true;
        Show(TrafficeSpawner, true);
    }
    Time::SetTimeScale(1.0f);
    Invoke(&UIManager::ShowAdsBanner, kBannerDelay);
}

void UIManager::Update()
{
    // IsTutorial being true means the tutorial is done, not running; until then neither the clock
    // nor the back key works.
    if (!IsTutorial || mLeft) return;
    if (!isPause) TimeCalculation();
    LowTimeWarning();
    // Must follow the clock and precede GameOverController, which stores this value as the reward.
    earning = RewardForTimeLeft(mytime);
    GameOverController();
    // Checked again because GameOverController may have just left the level.
    if (!mLeft) BackKey();
}

void UIManager::TimeCalculation()
{
    // The countdown keeps full precision in mytime; only the displayed copy is rounded, so
    // rounding errors don't add up.
    mytime -= Time::deltaTime();
    remianingTime = RoundToMillisecond(mytime);
    FormatTimerText(remianingTime, mTimerText);
    if (timeText && timeText->text() != mTimerText) timeText->SetText(mTimerText);
}

// Works one way: the red text, pulse and warning sound are switched on again each frame below the
// limit and nothing here undoes them.
void UIManager::LowTimeWarning()
{
    if (mytime > kWarningSeconds) return;
    if (timeText)
    {
        if (auto* pulse = timeText->GetComponent<bubbleEffect>()) pulse->SetEnabled(true);
        timeText->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
    if (timewarning && !EffectsMuted()) timewarning->gameObject()->SetActive(true);
}

// Time-up is tested first, then completion, then crash. Finishing in the frame where mytime
// reaches -0.01 therefore counts as time-up and pays nothing. While paused, the flags wait and are
// handled after Resume.
void UIManager::GameOverController()
{
    if (isPause || mLeft) return;
    if (mytime <= 0.0f)
        EndLevel(kOutcomeTimeUp);
    else if (isGameCompleted)
    {
        // Stored before the scene change, so the reward is in the profile when the results load.
        PlayerPrefs::SetInt(kTotalEarning, earning);
        EndLevel(kOutcomeLevelCompleted);
        isGameCompleted = false;
    }
    else if (gameOver)
    {
        EndLevel(kOutcomeCrash);
        gameOver = false;
    }
}

void UIManager::EndLevel(std::string_view outcome)
{
    PlayerPrefs::SetString(kGameOver, std::string(outcome));
    mLeft = true;
    Runtime::Current().scenes().LoadScene(kSceneGameOver);
}

void UIManager::BackKey()
{
    ui::EventSystem* events = ui::EventSystem::current();
    if (events == nullptr || !events->backKeyPressed()) return;
    // On the pause menu the key acts as Resume. Otherwise it opens the exit panel, which Yes and
    // No answer; isPause stays false there, so only the time scale holds the level back.
    if (isPause)
    {
        Resume();
        return;
    }
    if (AdsLoader* ads = Ads("UIManager")) ads->HideBanner();
    Time::SetTimeScale(kPausedTimeScale);
    Show(exitpanel, true);
}

// Goes through the loading window when there is one. Without it the scene loads directly and
// unloadScene goes unused.
void UIManager::LoadThroughLoader(std::string_view scene, std::string unloadScene)
{
    mLeft = true;
    if (!LoadingManager::instance)
    {
        Log::Error("UIManager: no loading window in the scene; loading at once");
        Runtime::Current().scenes().LoadScene(scene);
        return;
    }
    LoadingManager::instance->LoadLevel(std::string(scene), std::move(unloadScene));
}

// Mutes everything through the master volume and stops the clock by isPause as well as by the time
// scale. Resume reverses the banner, volume, menu, flag and time scale, so a state added here
// needs its counterpart there.
void UIManager::PauseBtnFun()
{
    AdsLoader* ads = Ads("UIManager");
    if (ads != nullptr) ads->HideBanner();
    SetMasterVolume(0.0f);
    if (ads != nullptr)
    {
        ads->PauseMenuAds();
        ads->PauseEventLog();
    }
    Show(pauseMenu, true);
    isPause = true;
    Time::SetTimeScale(kPausedTimeScale);
}

void UIManager::Resume()
{
    if (AdsLoader* ads = Ads("UIManager")) ads->ShowBanner_Bottom();
    SetMasterVolume(1.0f);
    Show(pauseMenu, false);
    isPause = false;
    Time::SetTimeScale(1.0f);
}

void UIManager::Home()
{
    SetMasterVolume(1.0f);
    if (AdsLoader* ads = Ads("UIManager"))
    {
        ads->Pause_HomeAds();
        ads->BackToMenuFromPauseEventLog();
    }
    Show(loading2, true);
    LoadThroughLoader(kSceneVehicleSelection, ActiveSceneName());
}

// Restores the volume that PauseBtnFun set to 0.
void UIManager::Restart()
{
    SetMasterVolume(1.0f);
    if (AdsLoader* ads = Ads("UIManager")) ads->Pause_RestartAds();
    Show(Loading, true);
    LoadThroughLoader(kSceneGamePlay, "");
    Time::SetTimeScale(1.0f);
}

void UIManager::Yes()
{
    Time::SetTimeScale(1.0f);
    Show(Loading, true);
    LoadThroughLoader(kSceneLevelSelection, "");
}

// Undoes what BackKey did: banner, time scale and panel. The volume isn't touched because BackKey
// doesn't mute.
void UIManager::No()
{
    if (AdsLoader* ads = Ads("UIManager")) ads->ShowBanner_Bottom();
    Time::SetTimeScale(1.0f);
    Show(exitpanel, false);
}

void UIManager::ShowAdsBanner()
{
    if (AdsLoader* ads = Ads("UIManager")) ads->ShowBanner_Bottom();
}

// Only raises the flag; the next unpaused GameOverController pays the reward and leaves.
void UIManager::LaterFun()
{
    isGameCompleted = true;
}

void UIManager::Tutorial()
{
    Show(tutorials, true);
    StartCoroutine(TutorialEnd());
}

Routine UIManager::TutorialEnd()
{
    // Waits in real time, so a changed time scale doesn't stretch the hint.
    co_await WaitForSecondsRealtime(kTutorialHint);
    Show(tutorials, false);
    // Saved only after the hint ends, so leaving earlier brings the tutorial back on level 1.
    // Traffic also waits until here on a first play.
    PlayerPrefs::SetInt(kIsTutorial, 1);
    Show(TrafficeSpawner, true);
}

// TimeCalculation and GameOverController are callable by name too; an extra TimeCalculation call
// takes another frame's time off the clock.
void UIManager::Bind(Binder<UIManager>& b)
{
    b.MB_FIELD(Loading)
        .MB_FIELD(loading2)
        .MB_STATIC(instance)
        .MB_FIELD(pauseMenu)
        .MB_FIELD(controls)
        .MB_FIELD(tutorials)
        .MB_FIELD(exitpanel)
        .MB_FIELD(remianingTime)
        .MB_FIELD(timeText)
        .MB_FIELD(isPause)
        .MB_FIELD(isGameCompleted)
        .MB_FIELD(gameOver)
        .MB_FIELD(levelNum)
        .MB_FIELD(earning)
        .MB_FIELD(mytime)
        .MB_FIELD(click)
        .MB_FIELD(source)
        .MB_FIELD(timewarning)
        .MB_FIELD(musicSource)
        .MB_FIELD(IsTutorial)
        .MB_FIELD(Fulltutorial)
        .MB_FIELD(TrafficeSpawner)
        .MB_OP(PauseBtnFun)
        .MB_OP(Resume)
        .MB_OP(Home)
        .MB_OP(Restart)
        .MB_OP(Yes)
        .MB_OP(No)
        .MB_OP(ShowAdsBanner)
        .MB_OP(LaterFun)
        .MB_OP(Tutorial)
        .MB_OP(GameOverController)
        .MB_OP(TimeCalculation);
}

REGISTER_CLASS(UIManager, eng::Behaviour);

} // namespace game
