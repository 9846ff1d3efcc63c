#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace game
{

// The results screen: shows the completed or failed panel, pays the level's reward into the
// balance, unlocks the next level after the highest open one, and offers next, restart, menu
// and rate.
class GameOver : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> Loading;  // overlay before menu or restart
    eng::Ref<eng::GameObject> Loading2; // overlay before next
    eng::Ref<eng::GameObject> next;     // button, bubbleEffect (disabled) and its caption as first child
    eng::Ref<eng::GameObject> level_Completed;
    eng::Ref<eng::GameObject> level_Failed; // crash and time up
    int unlockpref = 0;                     // "UnlockedLevel" at the start
    int levelpref = 0;                      // "Level" at the start
    eng::ClipPtr click;
    eng::ClipPtr levelCompletedClip;
    eng::ClipPtr levelFailedClip;
    eng::Ref<eng::ui::Text> levelNumber; // "<level>/15"
    eng::Ref<eng::AudioSource> source;   // the main camera's sound source
    eng::Ref<eng::GameObject> musicSource;
    eng::Ref<eng::GameObject> RateDialoge; // the rating prompt, activated after a completion

    void Start() override;

    void Next();
    void GORestartFun();
    void MenuFun();
    void RateUs();
    void ClickFun();
    void LevelCompletedClip();
    void LevelFailedClip();

    static void Bind(eng::Binder<GameOver>& b);

private:
    void ShowCompleted();
    void EnableNext();
    void PayReward();
    void PlayOnce(const eng::ClipPtr& clip);
    void LoadThroughLoader(std::string_view scene, std::string unloadScene);
};

} // namespace game
