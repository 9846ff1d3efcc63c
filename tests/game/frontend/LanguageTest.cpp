/*
 * Checks the language chooser, the caption table and the daily rewards calendar on the main menu.
 * What the first start stores must come back on a later start, so some tests run several games on
 * one data folder. A language is an index into a fixed list, and an index outside it falls back to
 * the first language. The caption tests compare the table with the list of languages and with the
 * labels found on three scenes, so a missing text or key shows up here.
 */
#include "frontend/Captions.h"
#include "frontend/LocalizedText.h"
#include "frontend/MainMenu.h"
#include "frontend/SetLanguage.h"
#include "game/frontend/FrontendTestSupport.h"
#include "platform/services/DailyRewardsCalendar.h"
#include "platform/services/Localization.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using namespace eng;
using game::SetLanguage;
using gametest::Game;

constexpr const char* kChooser = "Canvas/LanguageChooser";

std::string CurrentLanguage(Game& g)
{
    return g.runtime.Service<Localization>().currentLanguage();
}

// Position in the result is the language index, so a single true at position 4 means that language
// 4 is marked as chosen.
std::vector<bool> Ticks(Game& g)
{
    std::vector<bool> shown;
    for (const auto& tick : g.Get<SetLanguage>(kChooser)->Ticks)
        shown.push_back(tick->activeSelf());
    return shown;
}

TEST(LanguageChooser, TheFirstStartStoresLanguageZeroAndStaysOpenALaterOneHides)
{
    // Declared before the games so that it is destroyed after them: its destructor deletes the
    // folder they use.
    fronttest::DataFolder data("language");
    {
        // The inner scope ends this first game before the later one is built, so the later one can
        // learn the choice only from the stored profile.
        Game g(data.Launch());
        g.Open("Main Menu");
        EXPECT_TRUE(g.Object(kChooser)->activeSelf());
        EXPECT_EQ(CurrentLanguage(g), "English");
        EXPECT_EQ(PlayerPrefs::GetInt(game::kIsLanguageSelected), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(game::kSelectedLanguage), 0);
        EXPECT_EQ(Ticks(g), (std::vector<bool>{true, false, false, false, false, false}));

        // Russian is entry 4 of the list, the number expected in the profile here and as the
        // ticked position after the restart.
        g.Tap(std::string(kChooser) + "/Panel/Russian");
        EXPECT_EQ(CurrentLanguage(g), "Russian");
        EXPECT_EQ(PlayerPrefs::GetInt(game::kSelectedLanguage), 4);
        EXPECT_TRUE(g.Object(kChooser)->activeSelf()) << "choosing keeps the chooser open";
        EXPECT_EQ(g.Get<ui::Text>("Canvas/Menu/Play/Text")->text(), "Играть")
            << "captions follow in the frame of the change";
        EXPECT_EQ(g.Get<ui::Text>("Canvas/DailyRewardsWindow/Panel/DailyRewards/Title")->text(),
                  "Ежедневные награды")
            << "the calendar builds its panel again in the new language";
        g.Tap(std::string(kChooser) + "/Panel/Close");
        EXPECT_FALSE(g.Object(kChooser)->activeSelf());
    }
    Game later(data.Launch());
    later.Open("Main Menu");
    EXPECT_FALSE(later.Object(kChooser)->activeSelf());
    EXPECT_EQ(CurrentLanguage(later), "Russian");
    EXPECT_EQ(Ticks(later), (std::vector<bool>{false, false, false, false, true, false}));
    later.runtime.Step(gametest::kFrame); // the scene's first drawn frame
    EXPECT_EQ(later.Get<ui::Text>("Canvas/Menu/Play/Text")->text(), "Играть");
}

TEST(LanguageChooser, AStoredIndexOutsideTheListUsesLanguageZeroAndKeepsTheProfile)
{
    // Six languages take the indices 0 to 5, so -1 and 6 are the nearest values outside on either
    // side.
    for (int stored : {-1, 6, 16, 1000})
    {
        SCOPED_TRACE(stored);
        Game g(fronttest::NoAds());
        PlayerPrefs::SetInt(game::kIsLanguageSelected, 1);
        PlayerPrefs::SetInt(game::kSelectedLanguage, stored);
        // Taken just before the scene opens, so the message has to come from reading the stored
        // index at start.
        uint64_t mark = Log::LastNumber();
        g.Open("Main Menu");
        EXPECT_EQ(CurrentLanguage(g), "English");
        // The fallback affects only the running game; the stored number is left as it was.
        EXPECT_EQ(PlayerPrefs::GetInt(game::kSelectedLanguage), stored);
        EXPECT_TRUE(Log::Contains("names no language; using English", mark));
        uint64_t later = Log::LastNumber();
        // The same bad index by the other way in: a direct change is refused with its own message
        // and keeps the current language, where the start falls back to English.
        g.Get<SetLanguage>(kChooser)->ChangeLanguage(stored);
        EXPECT_TRUE(Log::Contains("is not in the list; nothing changed", later));
        EXPECT_EQ(CurrentLanguage(g), "English");
    }
}

TEST(Captions, EveryKeyHasATextInEveryShippedLanguage)
{
    std::set<std::string_view> keys;
    for (const game::CaptionRow& row : game::CaptionTable())
    {
        // The second member of the result is false when the key was already in the set, which
        // exposes a duplicate row.
        EXPECT_TRUE(keys.insert(row.key).second) << "a second row for " << row.key;
        for (size_t language = 0; language < game::kLanguageCount; ++language)
            EXPECT_FALSE(row.text[language].empty()) << row.key << " in " << game::kLanguages[language];
    }
}

TEST(Captions, EveryCaptionOnTheScreensIsAKeyOfTheTable)
{
    // A label whose key is missing would show the key itself.
    for (const char* scene : {"Main Menu", "Vehicle Selection", "Level Selection"})
    {
        SCOPED_TRACE(scene);
        Game g(fronttest::NoAds());
        g.Open(scene);
        // Walks the labels below the canvas, so a caption added to one of these scenes is covered
        // without a change here.
        for (auto* text : g.Object("Canvas")->GetComponentsInChildren<game::LocalizedText>(true))
        {
            bool found = false;
            for (const game::CaptionRow& row : game::CaptionTable())
                found = found || row.key == text->key;
            EXPECT_TRUE(found) << text->key << " on " << text->gameObject()->name();
        }
    }
}

TEST(DailyRewards, TheCalendarOpensOnTheMenuOncePerLaunchWhileTodayIsUnclaimed)
{
    fronttest::DataFolder data("calendar");
    Game g(data.Launch());
    g.Open("Main Menu");
    EXPECT_TRUE(g.Object("Canvas/DailyRewardsWindow")->activeSelf());
    g.Tap("Canvas/DailyRewardsWindow/Panel/Close");
    // Leaves the menu and returns within one launch: today is still unclaimed, and yet the
    // calendar must not offer itself again.
    g.Open("Vehicle Selection");
    g.Open("Main Menu");
    EXPECT_FALSE(g.Object("Canvas/DailyRewardsWindow")->activeSelf()) << "once per launch";

    // A new game on the same folder counts as a new launch but shares the profile, so the calendar
    // opens again.
    Game next(data.Launch());
    next.Open("Main Menu");
    auto* calendar = next.Get<DailyRewardsCalendar>("DailyRewardsCalendar");
    ASSERT_TRUE(next.Object("Canvas/DailyRewardsWindow")->activeSelf()) << "a new launch, still unclaimed";
    EXPECT_GT(calendar->Claim(), 0);
    // The profile had no cash, so the stored total equals the first day's amount exactly.
    EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), calendar->amounts[0]);
    next.Tap("Canvas/DailyRewardsWindow/Panel/Double");
    EXPECT_EQ(PlayerPrefs::GetInt(game::kDoubleDailyReward), 1) << "the doubled reward is due after a video";

    // The third launch differs from the second only in what was stored, and the claim made there
    // must keep the calendar closed.
    Game claimed(data.Launch());
    claimed.Open("Main Menu");
    EXPECT_FALSE(claimed.Object("Canvas/DailyRewardsWindow")->activeSelf()) << "today is claimed";
}

} // namespace
