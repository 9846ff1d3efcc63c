/*
 * Settles a finished ride from what the profile holds, then serves the buttons. Start reads the
 * outcome, chooses the panel and pays the reward; on a completion ShowCompleted may also open
 * another level. Next, GORestartFun and MenuFun take the same path: reset the time scale, call the
 * ads if there are any, show an overlay and hand the scene to LoadThroughLoader. The clips pass
 * through PlayOnce, which needs source, so Start looks that up before it shows a panel.
 */
#include "level/GameOver.h"

#include "ads/AdsLoader.h"
#include "flow/LoadingManager.h"
#include "flow/SceneNames.h"
#include "level/LevelChoice.h"
#include "level/LevelServices.h"
#include "level/bubbleEffect.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "profile/Earning.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
void Show(const Ref<GameObject>& object, bool active)
{
    if (object) object->SetActive(active);
}
} // namespace

void GameOver::Start()
{
    if (AdsLoader* ads = Ads("GameOver")) ads->HideBanner();
    SetMasterVolume(1.0f);
    KeepScreenOn();
    Show(musicSource, PlayerPrefs::GetInt(kMusic) == 0);
    Camera* main = Camera::main();
    source = main != nullptr ? main->GetComponent<AudioSource>() : nullptr;
    if (!source) Log::Warning("GameOver: the main camera carries no sound source; the results play no clips");
    // Read before ShowCompleted, which compares it with levelpref and may then raise the stored
    // value.
    unlockpref = PlayerPrefs::GetInt(kUnlockedLevel);
    // The same fallback as the level set-up, so an out-of-range "Level" is the level played.
    levelpref = LevelChoice::CurrentLevelNumber(kLevelCount);
    const std::string outcome = PlayerPrefs::GetString(kGameOver);
    if (outcome == kOutcomeLevelCompleted)
        ShowCompleted();
    else if (outcome == kOutcomeCrash || outcome == kOutcomeTimeUp)
    {
        LevelFailedClip();
        Show(level_Failed, true);
    }
    else
        Log::Warning(fmt::format("GameOver: unknown outcome '{}'; no panel shown", outcome));
    // Runs for each outcome, an unknown one included: the amount comes from the stored earning,
    // not from the panel shown.
    PayReward();
}

void GameOver::ShowCompleted()
{
    Show(RateDialoge, true);
    LevelCompletedClip();
    Show(level_Completed, true);
    if (levelNumber) levelNumber->SetText(fmt::format("{}/15", levelpref));
    // On the last level there is nothing to go on to, so the button stays as the scene set it.
    if (levelpref < kLevelCount) EnableNext();
    // "UnlockedLevel" 0 means only level 1 is open, as 1 does.
    const int highestOpen = unlockpref < 1 ? 1 : unlockpref;
    // Only completing the highest open level opens another: with 4 open, finishing 4 stores 5,
    // while replaying 2 changes nothing. If this screen loads again for the same ride, 5 no longer
    // equals 4, so nothing opens twice.
    if (highestOpen == levelpref) PlayerPrefs::SetInt(kUnlockedLevel, highestOpen + 1);
}

void GameOver::EnableNext()
{
    if (!next) return;
    if (auto* button = next->GetComponent<ui::Button>()) button->SetInteractable(true);
    // The caption is looked up by position, so a button without children is skipped here.
    if (next->transform()->childCount() > 0)
    {
        if (auto* caption = next->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>())
            caption->SetColor(Color::White());
    }
    if (auto* pulse = next->GetComponent<bubbleEffect>()) pulse->SetEnabled(true);
}

// One finished ride pays once: the results screen shown again for it (loaded a second time)
// shows the reward but adds nothing; the next level's start clears the mark.
void GameOver::PayReward()
{
    if (PlayerPrefs::GetInt(kRewardPaid) == 1)
    {
        Log::Info("GameOver: this ride's reward is paid already");
        return;
    }
    const int reward = PlayerPrefs::GetInt(kTotalEarning);
    // A negative amount is only logged, but the ride still counts as paid below, so the warning
    // does not come back when the screen is loaded again.
    if (reward < 0)
        Log::Warning(fmt::format("GameOver: a negative reward ({}) pays nothing", reward));
    else
        AddToEarning(reward);
    // Set after the payment; the check at the top of this method relies on it to keep the balance
    // from growing twice.
    PlayerPrefs::SetInt(kRewardPaid, 1);
}

void GameOver::PlayOnce(const ClipPtr& clip)
{
    // Muted effects, a camera without a source and an unset clip all end here quietly, so callers
    // need no checks of their own.
    if (EffectsMuted() || !source || !clip) return;
    source->PlayOneShot(clip, 1.0f);
}

void GameOver::LoadThroughLoader(std::string_view scene, std::string unloadScene)
{
    // Without a loading window the scene is loaded directly and unloadScene goes unused.
    if (!LoadingManager::instance)
    {
        Log::Error("GameOver: no loading window in the scene; loading at once");
        Runtime::Current().scenes().LoadScene(scene);
        return;
    }
    LoadingManager::instance->LoadLevel(std::string(scene), std::move(unloadScene));
}

void GameOver::Next()
{
    Time::SetTimeScale(1.0f);
    if (AdsLoader* ads = Ads("GameOver"))
    {
        ads->GameOver_NextAds();
        ads->NextFromMissionResultEventLog();
    }
    Show(Loading2, true);
    // Only this button names a scene to unload, the active one; restart and menu pass an empty
    // name.
    LoadThroughLoader(kSceneLevelSelection, ActiveSceneName());
}

void GameOver::GORestartFun()
{
    Time::SetTimeScale(1.0f);
    if (AdsLoader* ads = Ads("GameOver")) ads->GameOver_RestartAds();
    Show(Loading, true);
    LoadThroughLoader(kSceneGamePlay, "");
}

void GameOver::MenuFun()
{
    Time::SetTimeScale(1.0f);
    if (AdsLoader* ads = Ads("GameOver"))
    {
        ads->GameOver_HomeAds();
        ads->BackToMenuFromMissionResultEventLog();
    }
    Show(Loading, true);
    LoadThroughLoader(kSceneMainMenu, "");
}

void GameOver::RateUs()
{
    OpenStorePage();
}

void GameOver::ClickFun()
{
    PlayOnce(click);
}

void GameOver::LevelCompletedClip()
{
    PlayOnce(levelCompletedClip);
}

void GameOver::LevelFailedClip()
{
    PlayOnce(levelFailedClip);
}

// unlockpref, levelpref and source are bound as well, but Start overwrites all three, so values
// given to them in the scene do not last.
void GameOver::Bind(Binder<GameOver>& b)
{
    b.MB_FIELD(Loading)
        .MB_FIELD(Loading2)
        .MB_FIELD(next)
        .MB_FIELD(level_Completed)
        .MB_FIELD(level_Failed)
        .MB_FIELD(unlockpref)
        .MB_FIELD(levelpref)
        .MB_FIELD(click)
        .MB_FIELD(levelCompletedClip)
        .MB_FIELD(levelFailedClip)
        .MB_FIELD(levelNumber)
        .MB_FIELD(source)
        .MB_FIELD(musicSource)
        .MB_FIELD(RateDialoge)
        .MB_OP(Next)
        .MB_OP(GORestartFun)
        .MB_OP(MenuFun)
        .MB_OP(RateUs)
        .MB_OP(ClickFun)
        .MB_OP(LevelCompletedClip)
        .MB_OP(LevelFailedClip);
}

REGISTER_CLASS(GameOver, eng::Behaviour);

} // namespace game
