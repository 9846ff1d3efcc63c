#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

#include <string>

namespace game
{

// The level's HUD controller: counts the time limit down on screen, warns from 11 s, keeps the
// reward the level would pay now, turns the end-of-level flags into an outcome and a move to the
// results, runs the pause menu and the back-key exit panel, shows the banner and gates the
// first-play tutorial.
class UIManager : public eng::Behaviour
{
public:
    static constexpr float kWarningSeconds = 11.0f;
    static constexpr float kPausedTimeScale = 0.001f;

    eng::Ref<eng::GameObject> Loading;         // overlay before a restart or the exit panel's yes
    eng::Ref<eng::GameObject> loading2;        // overlay before the pause menu's home
    static eng::Ref<UIManager> instance;       // set when the script is created
    eng::Ref<eng::GameObject> pauseMenu;       // the pause menu panel
    eng::Ref<eng::GameObject> controls;        // the touch controls
    eng::Ref<eng::GameObject> tutorials;       // the short hint shown for 3 s after the tutorial
    eng::Ref<eng::GameObject> exitpanel;       // asks whether to leave the level (back key)
    double remianingTime = 0.0;                // remaining seconds, rounded to the millisecond
    eng::Ref<eng::ui::Text> timeText;          // the timer; carries a disabled bubbleEffect
    bool isPause = false;                      // the pause menu is open
    bool isGameCompleted = false;              // raised by the end trigger
    bool gameOver = false;                     // raised by water and by a crash
    int levelNum = 0;                          // from "Level"
    int earning = 0;                           // reward if the level ended now
    float mytime = 0.0f;                       // remaining seconds
    eng::ClipPtr click;                        // button click
    eng::Ref<eng::AudioSource> source;         // the HUD's effects player
    eng::Ref<eng::AudioSource> timewarning;    // low-time warning; its object is activated
    eng::Ref<eng::GameObject> musicSource;     // the level music
    bool IsTutorial = false;                   // the HUD runs (tutorial finished or not needed)
    eng::Ref<eng::GameObject> Fulltutorial;    // the first-play tutorial panel of level 1
    eng::Ref<eng::GameObject> TrafficeSpawner; // activated once the tutorial is over

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PauseBtnFun();
    void Resume();
    void Home();
    void Restart();
    void Yes();
    void No();
    void ShowAdsBanner();
    void LaterFun();
    void Tutorial();
    void GameOverController();
    void TimeCalculation();

    // A scene move has started: no countdown and no outcome may replace it.
    bool hasLeft() const { return mLeft; }

    static void Bind(eng::Binder<UIManager>& b);

private:
    eng::Routine TutorialEnd();
    void LowTimeWarning();
    void BackKey();
    void EndLevel(std::string_view outcome);
    void LoadThroughLoader(std::string_view scene, std::string unloadScene);

    std::string mTimerText; // reused buffer of the timer text
    bool mLeft = false;
};

} // namespace game
