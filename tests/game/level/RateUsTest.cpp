/*
 * Plays the rating prompt on the results screen through taps at object paths and checks its panel,
 * stars, buttons and stored answer. Each test starts from a Prompt, which stores a completed level
 * 2, opens "Game Over" and runs one frame. The kRateUs preference links the tests: it stays 0 when
 * the panel is closed and becomes 1 on submit, and from then on neither OpenRateUs nor reopening
 * the scene shows the panel.
 */
#include "game/level/LevelTestSupport.h"

#include "level/RateUs.h"
#include "platform/device/OpenAddress.h"
#include "platform/ui/Image.h"

namespace
{

using eng::PlayerPrefs;

// The prompt as the results screen carries it, after a completed level.
struct Prompt : gametest::Game
{
    Prompt() : Game(leveltest::Automated())
    {
        // Both preferences are stored before Open, so they are already in place when the scene
        // starts.
        PlayerPrefs::SetString(game::kGameOver, "LevelCompleted");
        PlayerPrefs::SetInt(game::kLevel, 2);
        Open("Game Over");
        runtime.Step(gametest::kFrame);
    }
    game::RateUs& rate() const { return *game::RateUs::instance; }
    // Counts the stars showing the FilledStar sprite; it tells how many are filled, not which
    // ones.
    int Filled() const
    {
        int filled = 0;
        for (const auto& star : rate().Stars)
            filled += star->GetComponent<eng::ui::Image>()->sprite() == rate().FilledStar ? 1 : 0;
        return filled;
    }
};

TEST(RateUs, OpensWithEveryStarAndMovesBetweenItsStates)
{
    Prompt p;
    ASSERT_TRUE(p.rate().MainPanel->activeSelf()) << "activating the dialog opened the prompt";
    EXPECT_EQ(p.Filled(), 5);
    EXPECT_TRUE(p.rate().SubmitButton->activeSelf());
    EXPECT_FALSE(p.rate().ThanksButton->activeSelf());

    // The order crosses the line between 3 and 4 stars on every tap, so each rating has to swap
    // the two buttons rather than find them already right.
    const std::pair<int, bool> ratings[] = {{3, false}, {4, true}, {1, false}, {5, true}};
    for (auto [stars, toStore] : ratings)
    {
        p.Tap("Canvas/RateDialoge/MainPanel/Panel/Star" + std::to_string(stars));
        EXPECT_EQ(p.Filled(), stars);
        EXPECT_EQ(p.rate().SubmitButton->activeSelf(), toStore) << stars;
        EXPECT_EQ(p.rate().ThanksButton->activeSelf(), !toStore) << stars;
    }
    p.Tap("Canvas/RateDialoge/MainPanel/Panel/Close");
    EXPECT_FALSE(p.rate().MainPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(game::kRateUs), 0) << "closing remembers nothing";
    p.rate().OpenRateUs();
    EXPECT_TRUE(p.rate().MainPanel->activeSelf()) << "it asks again";
}

TEST(RateUs, SubmitOpensTheStorePageOnceAndForAll)
{
    Prompt p;
    p.Tap("Canvas/RateDialoge/MainPanel/Panel/Submit");
    EXPECT_EQ(PlayerPrefs::GetInt(game::kRateUs), 1);
    EXPECT_FALSE(p.rate().MainPanel->activeSelf()) << "the submit button also closes the panel";
    const auto& opened = p.runtime.Service<eng::OpenAddress>().attempts();
    // An assertion rather than an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().address, "market://details?id=com.studio.motorbike");
    p.rate().OpenRateUs();
    EXPECT_FALSE(p.rate().MainPanel->activeSelf());
}

// With "RateUs" = 1 the dialog is active but nothing of it draws or takes a tap.
TEST(RateUs, AnsweredPromptLeavesTheResultsButtonsFree)
{
    Prompt first;
    first.Tap("Canvas/RateDialoge/MainPanel/Panel/Submit");
    first.Open("Game Over");
    first.runtime.Step(gametest::kFrame);
    EXPECT_TRUE(first.rate().gameObject()->activeSelf());
    EXPECT_FALSE(first.rate().MainPanel->activeSelf());
    first.Tap("Canvas/Menu");
    EXPECT_TRUE(first.Object("Canvas/Loading")->activeSelf()) << "the menu button took the tap";
}

} // namespace
