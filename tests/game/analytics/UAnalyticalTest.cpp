/*
 * Checks the play time text, the exact events that the recorder and the loader send, and the
 * clocks behind them. Both objects keep their own TotalGamePlayTime and write to the same custom
 * event list, so the tests give the clocks different values or compare the list in order. The
 * clock test steps the runtime and then freezes the time scale, which is global and has to be put
 * back.
 */
#include "../ads/AdsTestSupport.h"

#include "analytics/UAnalytical.h"
#include "platform/engine/Time.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;

TEST(PlayTimeText, HoursMinutesSecondsWithoutLeadingZeros)
{
    // Fractions are cut, not rounded: 125.9 s is 125 whole seconds, or 2 minutes and 5 seconds,
    // and 86399.5 s stays at 23:59:59 instead of turning into 24 hours.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:0:0"}, {3600.0f, "1:0:0"}, {86399.5f, "23:59:59"}, {125.9f, "0:2:5"}, {59.99f, "0:0:59"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(game::FormatPlayTime(seconds), text) << seconds;
}

// A play time set by name can be anything a float holds; beyond the hour count's range it reads as
// the largest time shown, and a time that is not a number as none.
TEST(PlayTimeText, TimesBeyondTheHourCountReadAsItsLimit)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(game::FormatPlayTime(std::nanf("")), "0:0:0");
    EXPECT_EQ(game::FormatPlayTime(inf), game::FormatPlayTime(7.0e12f));
    EXPECT_EQ(game::FormatPlayTime(1e38f), game::FormatPlayTime(7.0e12f));
    EXPECT_EQ(game::FormatPlayTime(-inf), game::FormatPlayTime(-7.0e12f));
    // 7.0e12 / 3600 is about 1944444444 hours. Floats of that size lie 128 apart and the nearest
    // is 1944444416, so these ten digits show float division. The value still fits a signed 32-bit
    // integer.
    EXPECT_EQ(game::FormatPlayTime(7.0e12f).substr(0, 10), "1944444416");
}

TEST(AnalyticsEvents, RecorderAndSequencerNameTheirEvents)
{
    AdsWorld world;
    game::UAnalytical& recorder = *world.loader()->Analyticals;
    auto events = [&] { return world.CustomEvents(); };
    // Different clocks show whose time an event carries: 0:2:5 comes from the recorder and 1:0:0
    // from the loader.
    recorder.TotalGamePlayTime = 125.9f;
    world.loader()->TotalGamePlayTime = 3600.0f;

    recorder.MissionResultEventLog(850, true);
    recorder.MissionOrLevelStartedEventLog(3);
    recorder.ItemPurchaseEventLog("Bike2", 1500);
    recorder.OpenGarageEventLog();
    world.loader()->MissionOrLevelStartedEventLog(3);
    world.loader()->MissionResultEventLog(10, false);
    world.loader()->NextFromMissionResultEventLog();
    std::vector<std::string> expected = {
        "MissionComplete_Score:850Mission Status: Successfull",
        "MissionStarted_MissionNumber:3_GameTime0:2:5",
        "ItemPurchased_Name:Bike2_ItemPrice:1500",
        "GarageOpened_GamePlayTime:0:2:5",
        "MissionStarted1:0:0",
        "MissionComplete_Score:10Mission Status: Failed",
        "NextMissionFromGameOver_GameTime1:0:0",
    };
    EXPECT_EQ(events(), expected);

    // Seven calls were made but three app events are expected, and they match the loader's three
    // calls: the first carries its clock of 3600 and the second its score of 10.
    const auto& social = world.AppEvents();
    ASSERT_EQ(social.size(), 3u);
    EXPECT_EQ(social[0].name, "fb_mobile_content_view");
    EXPECT_EQ(social[0].valueToSum, 3600.0f);
    EXPECT_EQ(social[0].parameters.at("fb_level"), "Mission or Level Started");
    EXPECT_EQ(social[1].name, "fb_mobile_level_achieved");
    EXPECT_EQ(social[1].valueToSum, 10.0f);
    EXPECT_EQ(social[2].parameters.at("fb_description"),
              "back to menu from mission or level complete screen");
}

TEST(AnalyticsEvents, ClocksFollowGameTimeAndStopAtScaleZero)
{
    AdsWorld world;
    game::UAnalytical& recorder = *world.loader()->Analyticals;
    // Only differences are compared, so time that passed while the world was set up does not
    // matter. Thirty frames add half a second.
    float recorderBefore = recorder.TotalGamePlayTime, loaderBefore = world.loader()->TotalGamePlayTime;
    world.runtime.StepFrames(30, kFrame);
    EXPECT_NEAR(recorder.TotalGamePlayTime - recorderBefore, 0.5f, 1e-3f);
    EXPECT_NEAR(world.loader()->TotalGamePlayTime - loaderBefore, 0.5f, 1e-3f);
    eng::Time::SetTimeScale(0.0f);
    recorderBefore = recorder.TotalGamePlayTime;
    world.runtime.StepFrames(30, kFrame);
    EXPECT_FLOAT_EQ(recorder.TotalGamePlayTime, recorderBefore);
    // The time scale is static state; left at zero it would freeze the clocks of tests that run
    // later in the same process.
    eng::Time::SetTimeScale(1.0f);
}

TEST(AnalyticsEvents, QuittingSendsOneQuitEventFromTheRecorder)
{
    AdsWorld world;
    world.runtime.Shutdown();
    int quits = 0;
    // rfind with position 0 matches only at the start of the name, and each match adds 1. The time
    // after the prefix is left open.
    for (const std::string& name : world.CustomEvents())
        quits += name.rfind("GameQuit_GameplayTime: ", 0) == 0;
    EXPECT_EQ(quits, 1);
}

} // namespace
