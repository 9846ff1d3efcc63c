/*
 * Checks how rewards reach the player's balance, from the buttons that ask for a video to the
 * addition itself. The state is shared through PlayerPrefs: "FreeCash" and "DoubleDailyReward"
 * mark rewards that are due, "DailyGet" holds the daily amount and "Earning" the balance.
 * GiveReward pays what the two flags call for and resets them to 0. Tests write these keys only
 * after creating the AdsWorld, since its constructor installs the preferences.
 */
#include "AdsTestSupport.h"

#include "ads/DailyRewardDoubleWork.h"
#include "ads/FreeCashScript.h"
#include "ads/OnRewardedComplete.h"
#include "profile/Earning.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;
using eng::PlayerPrefs;

// Free cash is worth 100 and the doubled daily reward is worth "DailyGet". From 250 that gives
// 350, 300 with a daily amount of 50, and 400 for both. The "twice" case stays at 350 because the
// first call clears the flag, and "none" stays at 250 because a daily amount without its flag is
// not due.
TEST(Rewards, GiveRewardPaysEveryDueFlagOnce)
{
    AdsWorld world;
    struct Case
    {
        const char* name;
        int freeCash, doubleDaily, dailyGet, calls;
        int earning;
    };
    const Case cases[] = {
        {"free cash", 1, 0, 0, 1, 350}, {"daily doubled", 0, 1, 50, 1, 300}, {"both", 1, 1, 50, 1, 400},
        {"twice", 1, 0, 0, 2, 350},     {"none", 0, 0, 50, 1, 250},
    };
    // The cases share one world, so each writes all four keys instead of relying on what the
    // previous one left.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("FreeCash", c.freeCash);
        PlayerPrefs::SetInt("DoubleDailyReward", c.doubleDaily);
        PlayerPrefs::SetInt("DailyGet", c.dailyGet);
        PlayerPrefs::SetInt("Earning", 250);
        for (int i = 0; i < c.calls; ++i)
            game::OnRewardedComplete::instance->GiveReward();
        EXPECT_EQ(PlayerPrefs::GetInt("Earning"), c.earning);
        EXPECT_EQ(PlayerPrefs::GetInt("FreeCash"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("DoubleDailyReward"), 0);
    }
}

TEST(Rewards, EveryNetworkPaysAWatchedVideoAndNothingForASkip)
{
    AdsWorld world;
    for (const char* network : {"admob", "applovin", "video", "ironsource"})
    {
        for (eng::AdResult result : {eng::AdResult::Finished, eng::AdResult::Skipped})
        {
            SCOPED_TRACE(std::string(network) + " " + eng::AdResultName(result));
            // Starting from zero lets each round be judged alone, without the payments of earlier
            // networks.
            PlayerPrefs::SetInt("Earning", 0);
            // With a single network filled, the rotation can only end at the one under test.
            world.ReadyOnly(eng::AdKind::Rewarded, {network});
            world.runtime.Step(kFrame); // ironSource reports its availability
            game::FreeCashScript button;
            button.FreeCashVideoShow();
            ASSERT_EQ(world.ShownAfterFrame(), network);
            world.EndAd(result);
            // Further frames after EndAd, so a payment that arrives late is still seen, even after
            // a skip.
            world.runtime.StepFrames(2, kFrame);
            EXPECT_EQ(PlayerPrefs::GetInt("Earning"), result == eng::AdResult::Finished ? 100 : 0);
            // The next round must start with no reward due, whatever this one left in the flag.
            PlayerPrefs::SetInt("FreeCash", 0);
        }
    }
}

// One finished video settles two rewards: 250 + 50 for the daily amount + 100 of free cash = 400.
// Both flags must be back at 0, or a later payout would pay them again.
TEST(Rewards, DoublingTheDailyRewardPaysBothWithOneVideo)
{
    AdsWorld world;
    PlayerPrefs::SetInt("DailyGet", 50);
    PlayerPrefs::SetInt("Earning", 250);
    world.ReadyOnly(eng::AdKind::Rewarded, {"admob"});
    game::DailyRewardDoubleWork button;
    button.DailyRewardDouble();
    EXPECT_EQ(world.ShownAfterFrame(), "admob");
    world.EndAd(eng::AdResult::Finished);
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 400);
    EXPECT_EQ(PlayerPrefs::GetInt("FreeCash"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("DoubleDailyReward"), 0);
}

TEST(Rewards, OfflineButtonsToastAndAskForNothing)
{
    AdsWorld world;
    world.SetOnline(false);
    // An ad is ready, so being offline is the only thing that can keep it from showing.
    world.ReadyOnly(eng::AdKind::Rewarded, {"admob"});
    game::FreeCashScript freeCash;
    freeCash.FreeCashVideoShow();
    game::DailyRewardDoubleWork doubleDaily;
    doubleDaily.DailyRewardDouble();
    // The two buttons use different wording, and the toasts are compared in the order the buttons
    // were pressed.
    EXPECT_EQ(world.Toasts(),
              (std::vector<std::string>{"No Internet Available..", "No Internet Connection"}));
    EXPECT_EQ(world.ShownAfterFrame(), "");
    // Stricter than comparing with 0: offline, the buttons must not write the flags at all.
    EXPECT_FALSE(PlayerPrefs::HasKey("FreeCash"));
    EXPECT_FALSE(PlayerPrefs::HasKey("DoubleDailyReward"));
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The balance is a 32-bit integer: a sum past either end stops there, with a warning, instead of
// wrapping to the other sign (or, in the sanitizer build, aborting).
TEST(Earning, AddingStopsAtTheEndsOfTheRange)
{
    AdsWorld world;
    struct Case
    {
        int balance, amount, expected;
        bool warned;
    };
    // kMax - 1 + 5 would end 4 past the top and is held at kMax, and kMin + 1 - 5 is held at kMin,
    // both with a warning. Starting at a limit is no reason to warn: kMax - 1 is exact, and so is
    // kMin + kMax = -1.
    const Case cases[] = {
        {250, 100, 350, false},     {kMax - 1, 5, kMax, true},   {kMax, 1, kMax, true},
        {kMin + 1, -5, kMin, true}, {kMax, -1, kMax - 1, false}, {kMin, kMax, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        PlayerPrefs::SetInt("Earning", c.balance);
        // Taken anew for each case, so a warning from an earlier case is not counted here.
        uint64_t before = eng::Log::LastNumber();
        // The returned balance and the stored one must agree, also when the sum was cut short.
        EXPECT_EQ(game::AddToEarning(c.amount), c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("Earning"), c.expected);
        EXPECT_EQ(eng::Log::Contains("is beyond the balance's range", before), c.warned);
    }
}

// The same limits reached through GiveReward. For instance kMax - 50 has room for only half of the
// 100, and kMin + 100 cannot take the whole -500. The flags are cleared even when part of the
// amount is lost at the limit, so the remainder is not paid later.
TEST(Earning, RewardsNearTheEndsOfTheRangeSaturate)
{
    AdsWorld world;
    struct Case
    {
        const char* name;
        int freeCash, doubleDaily, dailyGet, earning, expected;
    };
    const Case cases[] = {
        {"free cash at the top", 1, 0, 0, kMax - 50, kMax},
        {"daily doubled at the top", 0, 1, 500, kMax - 100, kMax},
        {"both at the top", 1, 1, kMax, 0, kMax},
        {"a negative daily amount at the bottom", 0, 1, -500, kMin + 100, kMin},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("FreeCash", c.freeCash);
        PlayerPrefs::SetInt("DoubleDailyReward", c.doubleDaily);
        PlayerPrefs::SetInt("DailyGet", c.dailyGet);
        PlayerPrefs::SetInt("Earning", c.earning);
        game::OnRewardedComplete::instance->GiveReward();
        EXPECT_EQ(PlayerPrefs::GetInt("Earning"), c.expected);
        EXPECT_EQ(PlayerPrefs::GetInt("FreeCash"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("DoubleDailyReward"), 0);
    }
}

// The calendar pays through the game's payout: the same saturating addition, and "DailyGet".
TEST(Earning, TheDailyCalendarPaysThroughTheProfile)
{
    AdsWorld world;
    auto* calendar = eng::GameObject::Create("Calendar")->AddComponent<eng::DailyRewardsCalendar>();
    calendar->amounts = {10, 20};
    calendar->SetPayout(game::DailyRewardsPayout());
    PlayerPrefs::SetInt("Earning", kMax - 5);
    ASSERT_TRUE(calendar->CanClaim());
    // Only 5 of the 10 fit below kMax, yet Claim returns, and "DailyGet" records, the full amount
    // of the day.
    EXPECT_EQ(calendar->Claim(), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt("DailyGet"), 10);

    // The doubled daily reward then pays the claimed amount again, still without wrapping.
    PlayerPrefs::SetInt("Earning", 40);
    PlayerPrefs::SetInt("DoubleDailyReward", 1);
    // Only the doubling flag is set in this world, so the claimed 10 is added without any free
    // cash: 40 + 10 = 50.
    game::OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 50);
}

} // namespace
