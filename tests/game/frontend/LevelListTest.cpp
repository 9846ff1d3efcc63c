/*
 * Checks the level list: how each button looks for a given number of unlocked levels, and what a
 * tap on it does. The fixture stores that number and opens the scene; a parameterised test then
 * compares the status text, picture, highlight and pulse of each level. The other tests tap open
 * and locked levels, start the chosen one, and pass in numbers outside the list.
 */
#include "flow/LoadingManager.h"
#include "frontend/BubbleFast.h"
#include "frontend/LevelSelection.h"
#include "game/frontend/FrontendTestSupport.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::LevelSelection;
using gametest::Game;

std::string ButtonPath(int level)
{
    return fmt::format("Canvas/Levels/Level{}", level);
}

struct LevelList
{
    // The number must be stored before Open, since the screen builds its looks from it, and
    // corrects it if it is below 1, while opening.
    explicit LevelList(int unlocked)
    {
        PlayerPrefs::SetInt(game::kUnlockedLevel, unlocked);
        g.Open("Level Selection");
    }
    LevelSelection& l() { return *LevelSelection::instance; }
    // Levels count from 1 and the list from 0. Level 0 would wrap to a huge index in the cast, so
    // callers keep to 1 and above.
    GameObject* button(int level) { return l().LevelBtns[static_cast<size_t>(level - 1)].Get(); }
    std::string status(int level)
    {
        // Parts of a button are found by child position, 3 for the status text and 2 for the
        // highlight, so reordering the children breaks these helpers.
        return button(level)->transform()->GetChild(3)->gameObject()->GetComponent<ui::Text>()->text();
    }
    bool highlighted(int level)
    {
        return button(level)->transform()->GetChild(2)->gameObject()->activeSelf();
    }
    bool pulsing(int level) { return button(level)->GetComponent<game::BubbleFast>()->enabled(); }
    std::string picture(int level) { return button(level)->GetComponent<ui::Image>()->sprite(); }
    Game g{fronttest::NoAds()};
};

struct LooksCase
{
    int stored;      // "UnlockedLevel" before the screen opens
    int storedAfter; // what the screen leaves in the profile
    int completed;   // levels 1..completed read "Completed"
    // The highest open level, unless the stored number is past the last level; then each level is
    // completed and none is new.
    int fresh;       // the level that reads "New" (0: none)
    bool logged;
};

class LevelLooks : public ::testing::TestWithParam<LooksCase>
{
};

TEST_P(LevelLooks, OpenLevelsReadCompletedTheHighestNewAndLockedKeepTheirLook)
{
    const LooksCase& c = GetParam();
    uint64_t mark = Log::LastNumber();
    LevelList s(c.stored);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kUnlockedLevel), c.storedAfter);
    // Both 0 and -5 end up as 1, but only the negative number is logged.
    EXPECT_EQ(Log::Contains("is below 1; written as 1", mark), c.logged);
    for (int level = 1; level <= game::kLevelCount; ++level)
    {
        SCOPED_TRACE(level);
        // Takes the larger of the two because fresh may be 0: stored 4 gives max(3, 4), so levels
        // 1 to 4 are open, and stored 16 gives max(15, 0), so all 15 are.
        const bool open = level <= std::max(c.completed, c.fresh);
        const char* expected = level == c.fresh ? "New" : level <= c.completed ? "Completed" : "";
        EXPECT_EQ(s.status(level), expected);
        EXPECT_EQ(s.picture(level), open ? s.l().Clear : std::string("lock"));
        EXPECT_EQ(s.highlighted(level), level == c.fresh);
        EXPECT_EQ(s.pulsing(level), level == c.fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnlockedLevel, LevelLooks,
    ::testing::Values(LooksCase{0, 1, 0, 1, false}, LooksCase{-5, 1, 0, 1, true},
                      LooksCase{1, 1, 0, 1, false}, LooksCase{4, 4, 3, 4, false},
                      LooksCase{15, 15, 14, 15, false}, LooksCase{16, 16, 15, 0, false},
                      LooksCase{40, 40, 15, 0, false}),
    [](const auto& info)
    { return "Stored" + std::to_string(info.param.stored).replace(0, info.param.stored < 0, "Minus"); });

TEST(LevelList, ALockedLevelOpensTheDialogAndAnOpenOneIsChosen)
{
    // Levels 1 to 4 are open, which makes 5 the first locked one.
    LevelList s(4);
    // A marker: tapping the locked level must leave this earlier choice alone.
    PlayerPrefs::SetInt(game::kLevel, 9);
    s.g.Tap(ButtonPath(5));
    EXPECT_TRUE(s.l().IsLocked);
    EXPECT_TRUE(s.g.Object("Canvas/LockDialoge")->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(game::kLevel), 9);
    s.g.Tap("Canvas/LockDialoge/Panel/Ok");
    EXPECT_FALSE(s.l().IsLocked);

    auto* play = s.g.Get<ui::Button>("Canvas/Play");
    EXPECT_FALSE(play->interactable()) << "nothing chosen yet";
    s.g.Tap(ButtonPath(2));
    // Stops between the ends of the pulse, where the scale isn't 1, so the check for 1 below
    // proves a reset and not a lucky moment.
    s.g.Advance(0.1f); // the pulse is part way
    s.g.Tap(ButtonPath(3));
    EXPECT_EQ(PlayerPrefs::GetInt(game::kLevel), 3);
    EXPECT_FALSE(s.highlighted(2));
    EXPECT_FALSE(s.pulsing(2));
    EXPECT_EQ(s.button(2)->transform()->localScale(), Vec3(1.0f)) << "a pulse stopped mid-way is undone";
    EXPECT_TRUE(s.highlighted(3));
    EXPECT_TRUE(s.pulsing(3));
    EXPECT_FALSE(s.highlighted(4)) << "the New marker moved to the choice";
    EXPECT_TRUE(play->interactable());
    EXPECT_EQ(play->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()->color(),
              Color(1.0f, 1.0f, 1.0f, 1.0f));

    s.g.Tap("Canvas/Play");
    // Play hands both names to the loading manager: the scene to load and this one to unload.
    EXPECT_EQ(game::LoadingManager::instance->loadingSceneName, "Game Play");
    EXPECT_EQ(game::LoadingManager::instance->unloadSceneName, "Level Selection");
}

TEST(LevelList, ALevelNumberOutsideTheListIsIgnoredWithALogLine)
{
    // With 16 stored, all 15 levels are open, so a refusal here can't be due to a lock. Numbers 0
    // and 16 are the nearest ones outside the list.
    LevelList s(16);
    for (int level : {0, -1, 16, 1000})
    {
        // Taken anew for each number, so every call has to write its own line.
        uint64_t mark = Log::LastNumber();
        s.l().LevelNo(level);
        EXPECT_TRUE(Log::Contains("is not among 1..15; ignored", mark)) << level;
    }
    EXPECT_FALSE(s.l().IsLocked);
    // No number was stored as a choice, and so Play stays disabled.
    EXPECT_EQ(PlayerPrefs::GetInt(game::kLevel), 0);
    EXPECT_FALSE(s.g.Get<ui::Button>("Canvas/Play")->interactable());
}

} // namespace
