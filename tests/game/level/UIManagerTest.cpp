/*
 * Runs the in-level HUD through its outcomes, timer, pause menu, exit panel, tutorial and low-time
 * warning. Most tests start a Level, set the HUD's fields or press its buttons, run frames, and
 * then read the active scene and the stored preferences. The outcome reaches the results screen
 * through kGameOver, and the earning through kTotalEarning. Whether the timer moves and whether a
 * raised flag is acted on depends on what is open at the time.
 */
#include "game/level/LevelTestSupport.h"

#include "level/bubbleEffect.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace
{

using eng::PlayerPrefs;
using leveltest::Level;

// Three outcomes raised in one frame: the clock wins over completion, completion over failure.
TEST(UIManager, OutcomesOfOneFrameInTheirOrder)
{
    struct Case
    {
        bool timeUp, completed, failed;
        const char* outcome;
        int reward;
    };
    const Case cases[] = {
        {true, true, true, "TimeUp", 0},
        {false, true, true, "LevelCompleted", 740},
        {false, false, true, "Crash", 0},
    };
    for (const Case& c : cases)
    {
        Level level;
        // 0.001 s is used up by the next frame, so the time runs out together with the flags
        // below.
        level.hud().mytime = c.timeUp ? 0.001f : 200.0f;
        level.hud().isGameCompleted = c.completed;
        level.hud().gameOver = c.failed;
        level.Frame();
        level.Frame();
        EXPECT_EQ(level.scene(), "Game Over") << c.outcome;
        EXPECT_EQ(PlayerPrefs::GetString(game::kGameOver), c.outcome);
        EXPECT_EQ(PlayerPrefs::GetInt(game::kTotalEarning), c.reward) << c.outcome;
    }
}

TEST(UIManager, StartsFromTheLevelsLimitWithOneFrameTaken)
{
    Level level(1);
    EXPECT_NEAR(level.hud().mytime, 100.0f - 2.0f * gametest::kFrame, 1e-3f) << "Start's step and one frame";
    // Two frames short of 100 s is 99 whole seconds, since fractions are dropped, which reads
    // 1:39.
    EXPECT_EQ(level.hud().timeText->text(), " 1:39");
    EXPECT_EQ(PlayerPrefs::GetInt(game::kTotalEarning), 0);
}

TEST(UIManager, PauseHoldsTheTimerAndEveryOutcomeAndTheBackKeyResumes)
{
    Level level;
    game::UIManager& hud = level.hud();
    hud.PauseBtnFun();
    const float before = hud.mytime;
    // Raised during the pause on purpose: it must change nothing for a whole second, then end the
    // level once the back key has resumed it.
    hud.isGameCompleted = true;
    level.Advance(1.0f);
    EXPECT_EQ(hud.mytime, before);
    EXPECT_EQ(level.scene(), "Game Play");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), game::UIManager::kPausedTimeScale);
    EXPECT_TRUE(hud.pauseMenu->activeSelf());

    level.Back();
    EXPECT_FALSE(hud.isPause);
    EXPECT_FALSE(hud.pauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    level.Frame();
    EXPECT_EQ(level.scene(), "Game Over") << "the flag raised while paused is acted on after resuming";
}

TEST(UIManager, ACompletionWhileTheExitPanelIsOpenStillEndsTheLevel)
{
    Level level;
    level.Back();
    EXPECT_TRUE(level.hud().exitpanel->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), game::UIManager::kPausedTimeScale);
    const float before = level.hud().mytime;
    level.Frame();
    EXPECT_LT(level.hud().mytime, before) << "the timer runs on, slowed";
    // The test neither sets isGameCompleted nor closes the exit panel; this call alone must lead
    // to a completed level one frame later.
    level.hud().LaterFun();
    level.Frame();
    EXPECT_EQ(level.scene(), "Game Over");
    EXPECT_EQ(PlayerPrefs::GetString(game::kGameOver), "LevelCompleted");
}

// Once the player's move has started, nothing the level raises replaces it.
TEST(UIManager, AfterTheExitPanelsYesNoOutcomeReplacesTheMove)
{
    Level level;
    level.Back();
    level.hud().Yes();
    // Raises a time-out and a failure after the move has begun. The empty kGameOver below shows
    // that neither was recorded.
    level.hud().mytime = 0.0f;
    level.hud().gameOver = true;
    level.Advance(0.5f);
    EXPECT_EQ(level.scene(), "Game Play") << "the loader holds the level list until continue";
    EXPECT_EQ(PlayerPrefs::GetString(game::kGameOver), "");
    EXPECT_TRUE(level.hud().Loading->activeSelf());
}

TEST(UIManager, TutorialGateOnTheFirstPlayOfLevelOne)
{
    Level level(1, false);
    game::UIManager& hud = level.hud();
    EXPECT_FALSE(hud.IsTutorial);
    EXPECT_TRUE(hud.Fulltutorial->activeSelf());
    const float frozen = hud.mytime;
    hud.gameOver = true;
    level.Advance(1.0f);
    EXPECT_EQ(hud.mytime, frozen) << "the timer stands still during the tutorial";
    EXPECT_EQ(level.scene(), "Game Play") << "no outcome while idle";
    // Cleared before Start is tapped, because a failure still raised would end the level as soon
    // as the tutorial no longer holds it back.
    hud.gameOver = false;

    level.Tap("Canvas/Fulltutorial/Panel/Start");
    EXPECT_TRUE(hud.IsTutorial);
    EXPECT_FALSE(hud.Fulltutorial->activeSelf());
    EXPECT_TRUE(hud.tutorials->activeSelf());
    level.Frame();
    EXPECT_LT(hud.mytime, frozen) << "the timer starts at once";
    // Just over 2.5 s after the tap the tutorial is not yet stored as done, and at about 3.1 s it
    // is, which puts the write near 3 s.
    level.Advance(2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kIsTutorial), 0);
    level.Advance(0.6f);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kIsTutorial), 1);
    EXPECT_FALSE(hud.tutorials->activeSelf());
}

TEST(UIManager, ALaterLevelWithAnUnfinishedTutorialRunsAndWritesNothing)
{
    Level level(3, false);
    EXPECT_TRUE(level.hud().IsTutorial);
    EXPECT_FALSE(level.hud().Fulltutorial->activeSelf());
    const float before = level.hud().mytime;
    level.Frame();
    EXPECT_LT(level.hud().mytime, before);
    // HasKey tells a key that was never written from a stored 0, which GetInt would report alike.
    EXPECT_FALSE(PlayerPrefs::HasKey(game::kIsTutorial));
}

TEST(UIManager, LowTimeWarningFromElevenSecondsUnlessEffectsAreOff)
{
    for (int sound : {0, 1})
    {
        Level level;
        // Stored after the level has started, so the setting has to be read during play. 0 means
        // effects are on.
        PlayerPrefs::SetInt(game::kSound, sound);
        game::UIManager& hud = level.hud();
        // One frame takes this to just above 11 s, where nothing may show yet. Another 0.1 s takes
        // it below, and the text drops the fraction and reads 10. The red colour and the pulse
        // appear with either setting; only the warning sound depends on it.
        hud.mytime = 11.05f;
        level.Frame();
        EXPECT_FALSE(hud.timewarning->gameObject()->activeSelf());
        EXPECT_EQ(hud.timeText->color().g, 1.0f);
        level.Advance(0.1f);
        EXPECT_EQ(hud.timewarning->gameObject()->activeSelf(), sound == 0) << "Sound = " << sound;
        EXPECT_EQ(hud.timeText->color().r, 1.0f);
        EXPECT_EQ(hud.timeText->color().g, 0.0f);
        EXPECT_TRUE(hud.timeText->GetComponent<game::bubbleEffect>()->enabled());
        EXPECT_EQ(hud.timeText->text(), " 10 Sec");
    }
}

TEST(UIManager, PauseHomeArrivesInTheGarageAtFullVolumeAndTime)
{
    Level level;
    level.Tap("Canvas/HUD/Pause");
    EXPECT_TRUE(level.hud().isPause);
    level.Tap("Canvas/PauseMenu/Panel/Home");
    EXPECT_TRUE(level.hud().loading2->activeSelf());
    // The loading window is given three seconds before its Continue button is tapped.
    level.Advance(3.0f);
    level.Tap("Canvas/LoadingWindow/Continue");
    level.Frame();
    EXPECT_EQ(level.scene(), "Vehicle Selection");
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
}

} // namespace
