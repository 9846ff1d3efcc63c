#include "AdsTestSupport.h"

#include "ads/DailyRewardDoubleWork.h"
#include "ads/FreeCashScript.h"
#include "ads/OnRewardedComplete.h"

#include <gtest/gtest.h>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;
using eng::PlayerPrefs;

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
            PlayerPrefs::SetInt("Earning", 0);
            world.ReadyOnly(eng::AdKind::Rewarded, {network});
            world.runtime.Step(kFrame); // ironSource reports its availability
            game::FreeCashScript button;
            button.FreeCashVideoShow();
            ASSERT_EQ(world.ShownAfterFrame(), network);
            world.EndAd(result);
            world.runtime.StepFrames(2, kFrame);
            EXPECT_EQ(PlayerPrefs::GetInt("Earning"), result == eng::AdResult::Finished ? 100 : 0);
            PlayerPrefs::SetInt("FreeCash", 0);
        }
    }
}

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
    world.ReadyOnly(eng::AdKind::Rewarded, {"admob"});
    game::FreeCashScript freeCash;
    freeCash.FreeCashVideoShow();
    game::DailyRewardDoubleWork doubleDaily;
    doubleDaily.DailyRewardDouble();
    EXPECT_EQ(world.Toasts(),
              (std::vector<std::string>{"No Internet Available..", "No Internet Connection"}));
    EXPECT_EQ(world.ShownAfterFrame(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("FreeCash"));
    EXPECT_FALSE(PlayerPrefs::HasKey("DoubleDailyReward"));
}

} // namespace
