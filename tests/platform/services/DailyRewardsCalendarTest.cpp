#include "platform/services/DailyRewardsCalendar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using eng::DailyRewardsCalendar;

constexpr int64_t kDay = 24 * 60 * 60;
// Midday of the default virtual epoch's day, so a whole day later is the next local date in any
// time zone and across a daylight-saving change.
constexpr int64_t kNoon = eng::WallClock::kDefaultVirtualEpoch + 12 * 60 * 60;

eng::RuntimeOptions Automation()
{
    eng::RuntimeOptions options;
    options.automation = true;
    return options;
}

constexpr const char* kBalance = "Balance";
constexpr const char* kClaimed = "Claimed";

struct CalendarWorld
{
    CalendarWorld() : runtime(Automation())
    {
        SetDay(0);
        runtime.scenes().AddToBuild("Test", [](eng::SceneBuild&) {});
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
    }

    // The virtual clock on day `day` after the start, at midday.
    void SetDay(int day) { runtime.settings().Set("/automation/virtualEpoch", kNoon + day * kDay); }

    // A fresh calendar object, as a scene built after a relaunch would make it. It pays into keys
    // of the test's own, so nothing in it can lean on the game's profile.
    DailyRewardsCalendar* Calendar(std::vector<int> amounts = {10, 20, 30})
    {
        auto* calendar = Unpaid(std::move(amounts));
        calendar->SetPayout(
            {[](int amount)
             { eng::PlayerPrefs::SetInt(kBalance, eng::PlayerPrefs::GetInt(kBalance) + amount); },
             kClaimed});
        return calendar;
    }

    DailyRewardsCalendar* Unpaid(std::vector<int> amounts)
    {
        auto* calendar = eng::GameObject::Create("Calendar")->AddComponent<DailyRewardsCalendar>();
        calendar->amounts = std::move(amounts);
        return calendar;
    }

    eng::DataFolder folder() { return eng::DataFolder(runtime); }

    eng::Runtime runtime;
};

TEST(DailyRewardsCalendar, OneClaimPerDayWrappingThroughTheDays)
{
    CalendarWorld world;
    eng::PlayerPrefs::SetInt(kBalance, 250);
    DailyRewardsCalendar* calendar = world.Calendar();

    ASSERT_TRUE(calendar->CanClaim());
    EXPECT_EQ(calendar->Claim(), 10);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kBalance), 260);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kClaimed), 10);
    // A second claim on the same day pays nothing and changes nothing.
    EXPECT_FALSE(calendar->CanClaim());
    EXPECT_EQ(calendar->Claim(), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kBalance), 260);
    EXPECT_EQ(calendar->dayIndex(), 1);

    // Days 2, 3, then the wrap back to the first day's amount; a skipped day does not reset.
    const struct
    {
        int day;
        int amount;
        int earning;
        int nextIndex;
    } claims[] = {{1, 20, 280, 2}, {2, 30, 310, 0}, {5, 10, 320, 1}};
    for (const auto& c : claims)
    {
        world.SetDay(c.day);
        SCOPED_TRACE(c.day);
        EXPECT_TRUE(calendar->CanClaim());
        EXPECT_EQ(calendar->Claim(), c.amount);
        EXPECT_EQ(eng::PlayerPrefs::GetInt(kBalance), c.earning);
        EXPECT_EQ(eng::PlayerPrefs::GetInt(kClaimed), c.amount);
        EXPECT_EQ(calendar->dayIndex(), c.nextIndex);
        EXPECT_FALSE(calendar->CanClaim());
    }
}

TEST(DailyRewardsCalendar, StateSurvivesARelaunchInItsFile)
{
    CalendarWorld world;
    world.Calendar()->Claim();
    // Same day, new object (a later scene or launch): already claimed, day 2 next.
    DailyRewardsCalendar* again = world.Calendar();
    EXPECT_FALSE(again->CanClaim());
    EXPECT_EQ(again->dayIndex(), 1);
    EXPECT_EQ(again->lastClaimDate(), DailyRewardsCalendar::LocalDate(eng::WallClock::Now()));
    world.SetDay(1);
    EXPECT_EQ(world.Calendar()->Claim(), 20);

    auto text = world.folder().ReadText(DailyRewardsCalendar::kStateFile);
    ASSERT_TRUE(text.has_value());
    auto state = nlohmann::json::parse(*text);
    EXPECT_EQ(state["dayIndex"], 2);
}

TEST(DailyRewardsCalendar, DamagedStateIsLoggedKeptAsideAndStartedAfresh)
{
    for (const char* damaged :
         {"{not json", "[1,2]", R"({"lastClaimDate":"yesterday","dayIndex":1})",
          R"({"lastClaimDate":"2026-01-01","dayIndex":-3})", R"({"lastClaimDate":"2026-01-01"})"})
    {
        SCOPED_TRACE(damaged);
        CalendarWorld world;
        ASSERT_TRUE(world.folder().WriteText(DailyRewardsCalendar::kStateFile, damaged));
        uint64_t mark = eng::Log::LastNumber();
        DailyRewardsCalendar* calendar = world.Calendar();
        EXPECT_TRUE(eng::Log::Contains("daily_rewards.json is damaged", mark));
        EXPECT_TRUE(calendar->CanClaim());
        EXPECT_EQ(calendar->dayIndex(), 0);

        // The damaged bytes are kept beside the fresh state.
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(world.folder().root()))
        {
            std::string name = entry.path().filename().string();
            if (name.rfind("daily_rewards.json.corrupt-", 0) == 0)
                kept = world.folder().ReadText(name) == std::string(damaged);
        }
        EXPECT_TRUE(kept);
        EXPECT_EQ(calendar->Claim(), 10);
    }
}

TEST(DailyRewardsCalendar, NoDaysMeansNothingToClaim)
{
    CalendarWorld world;
    eng::PlayerPrefs::SetInt(kBalance, 5);
    DailyRewardsCalendar* calendar = world.Calendar({});
    EXPECT_FALSE(calendar->CanClaim());
    EXPECT_EQ(calendar->Claim(), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kBalance), 5);
    EXPECT_FALSE(world.folder().Exists(DailyRewardsCalendar::kStateFile));
}

TEST(DailyRewardsCalendar, PanelClaimsThroughItsButtonAndRegistry)
{
    CalendarWorld world;
    eng::PlayerPrefs::SetInt(kBalance, 0);
    DailyRewardsCalendar* calendar = world.Calendar({5, 15});
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    calendar->BuildPanel(canvas->transform());
    eng::GameObject* claim = eng::FindObjectByPath("Canvas/DailyRewards/Claim");
    ASSERT_NE(claim, nullptr);
    ASSERT_NE(eng::FindObjectByPath("Canvas/DailyRewards/Day2"), nullptr);
    auto* button = claim->GetComponent<eng::ui::Button>();
    EXPECT_TRUE(button->interactable());

    button->onClick.Invoke();
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kBalance), 5);
    EXPECT_FALSE(button->interactable());

    // The next day arrives while the panel is up; the button comes back by itself.
    world.SetDay(1);
    world.runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(button->interactable());

    auto& registry = eng::ClassRegistry::Instance();
    EXPECT_EQ(registry.Get(calendar, "dayIndex"), 1);
    EXPECT_EQ(registry.Get(calendar, "amounts.1"), 15);
    EXPECT_EQ(registry.Call(calendar, "CanClaim", nlohmann::json::array()), true);
    EXPECT_EQ(registry.Call(calendar, "Claim", nlohmann::json::array()), 15);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(kClaimed), 15);
}

// Without a payout the calendar has nowhere to pay: it claims nothing and keeps the day due.
TEST(DailyRewardsCalendar, WithoutAPayoutNothingIsClaimed)
{
    CalendarWorld world;
    uint64_t mark = eng::Log::LastNumber();
    DailyRewardsCalendar* calendar = world.Unpaid({10, 20});
    EXPECT_FALSE(calendar->CanClaim());
    EXPECT_EQ(calendar->Claim(), 0);
    EXPECT_TRUE(eng::Log::Contains("nowhere to pay a claim", mark));
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Earning"));
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("DailyGet"));
    EXPECT_EQ(calendar->dayIndex(), 0);
    EXPECT_FALSE(world.folder().Exists(DailyRewardsCalendar::kStateFile));
}

} // namespace
