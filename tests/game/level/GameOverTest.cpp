/*
 * Opens the results scene from stored preferences and checks what it shows, pays, unlocks and
 * plays. A Results writes the outcome, level, reward, balance and switches first, then opens the
 * scene and steps one frame, so a test sees the screen after it has settled the run. The
 * assertions read the same preferences back, together with the screen's objects and the one-shots
 * the audio system played.
 */
#include "game/level/LevelTestSupport.h"

#include "level/GameOver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <climits>

namespace
{

using eng::PlayerPrefs;

struct Results : gametest::Game
{
    Results(const char* outcome, int level, int unlocked, int reward, int balance = 1000, int music = 0,
            int sound = 0)
        : Game(leveltest::Automated())
    {
        // All seven keys are written before Open, because the screen acts on them as the scene
        // starts. Writing them all also keeps a case from depending on values an earlier one left.
        PlayerPrefs::SetInt(game::kMusic, music);
        PlayerPrefs::SetInt(game::kSound, sound);
        PlayerPrefs::SetString(game::kGameOver, outcome);
        PlayerPrefs::SetInt(game::kLevel, level);
        PlayerPrefs::SetInt(game::kUnlockedLevel, unlocked);
        PlayerPrefs::SetInt(game::kTotalEarning, reward);
        PlayerPrefs::SetInt(game::kEarning, balance);
        Open("Game Over");
        runtime.Step(gametest::kFrame);
    }
    game::GameOver& screen() const { return *Get<game::GameOver>("GameOver"); }
    std::vector<std::string> Clips() const
    {
        std::vector<std::string> clips;
        // Clips is const but the service lookup is made on a non-const runtime, hence the cast.
        for (const auto& played :
             const_cast<eng::Runtime&>(runtime).Service<eng::AudioSystem>().playedOneShots())
            clips.push_back(played.clip);
        return clips;
    }
};

TEST(GameOver, CompletedFailedAndUnlocking)
{
    struct Case
    {
        const char* outcome;
        int level, unlocked, reward;
        // The balance starts at the default 1000, so a completed run paying 620 ends at 1620 and a
        // failed one stays at 1000. Finishing level 15 still stores 16 as unlocked, although next
        // is disabled.
        int balanceAfter, unlockedAfter;
        bool completedPanel, nextEnabled;
    };
    const Case cases[] = {
        {"LevelCompleted", 4, 4, 620, 1620, 5, true, true},     // the highest open level opens the next
        {"LevelCompleted", 2, 5, 350, 1350, 5, true, true},     // an earlier level pays, unlocks nothing
        {"LevelCompleted", 15, 15, 950, 1950, 16, true, false}, // the last level: no next
        {"LevelCompleted", 1, 0, 950, 1950, 2, true, true},     // 0 stands for level 1 open
        {"Crash", 4, 4, 0, 1000, 4, false, false},
        {"TimeUp", 4, 4, 0, 1000, 4, false, false},
    };
    for (const Case& c : cases)
    {
        Results r(c.outcome, c.level, c.unlocked, c.reward);
        game::GameOver& screen = r.screen();
        const std::string name = std::string(c.outcome) + " level " + std::to_string(c.level);
        EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), c.balanceAfter) << name;
        EXPECT_EQ(PlayerPrefs::GetInt(game::kUnlockedLevel), c.unlockedAfter) << name;
        EXPECT_EQ(screen.level_Completed->activeSelf(), c.completedPanel) << name;
        EXPECT_EQ(screen.level_Failed->activeSelf(), !c.completedPanel) << name;
        EXPECT_EQ(screen.RateDialoge->activeSelf(), c.completedPanel) << name;
        EXPECT_EQ(screen.next->GetComponent<eng::ui::Button>()->interactable(), c.nextEnabled) << name;
        if (c.completedPanel)
        {
            EXPECT_EQ(screen.levelNumber->text(), std::to_string(c.level) + "/15");
        }
        // Comparing the whole list also catches a jingle played twice or both jingles together.
        EXPECT_EQ(r.Clips(),
                  std::vector<std::string>{c.completedPanel ? "jingle_completed" : "jingle_failed"})
            << name;
    }
}

TEST(GameOver, RewardsThatCannotBePaidAsStored)
{
    {
        Results r("LevelCompleted", 3, 5, -500);
        EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), 1000) << "a negative reward pays nothing";
    }
    {
        // Adding 950 to INT_MAX - 10 would overflow by 940, so the sum has to be clamped.
        Results r("LevelCompleted", 3, 5, 950, INT_MAX - 10);
        EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), INT_MAX) << "the balance stops at the top";
    }
    {
        // An outcome that is neither a completion nor a known failure shows no panel at all.
        Results r("Something", 3, 5, 0);
        EXPECT_FALSE(r.screen().level_Completed->activeSelf());
        EXPECT_FALSE(r.screen().level_Failed->activeSelf());
    }
    {
        Results r("LevelCompleted", 99, 1, 350);
        EXPECT_EQ(r.screen().levelpref, 1) << "the level set-up's fallback for a level out of range";
    }
}

TEST(GameOver, MusicAndSoundSwitches)
{
    // The stored switches are inverted: 0 means on and 1 means off. Running all four pairs shows
    // that neither switch affects the other.
    for (int music : {0, 1})
        for (int sound : {0, 1})
        {
            Results r("LevelCompleted", 2, 2, 350, 1000, music, sound);
            EXPECT_EQ(r.screen().musicSource->activeSelf(), music == 0) << "music " << music;
            EXPECT_EQ(r.Clips().size(), sound == 0 ? 1u : 0u) << "sound " << sound;
        }
}

} // namespace
