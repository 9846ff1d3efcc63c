/*
 * Checks the level clock's free functions against tables of inputs placed on and beside their
 * boundaries: timer text, reward tiers, time limits and rounding.
 */
#include "level/LevelClock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

struct TimerCase
{
    double seconds;
    const char* text;
};

TEST(LevelClock, TimerTextAtItsBoundaries)
{
    // Fractions are dropped, so 99.983 reads 1:39. Minutes appear only above 60 s: exactly 60
    // falls into the seconds form and shows 00. Negative and NaN inputs read as zero, and huge
    // ones stop at 1439:59.
    const TimerCase cases[] = {
        {480.0, " 8:00"},
        {100.0, " 1:40"},
        {99.983, " 1:39"},
        {60.001, " 1:00"},
        {60.0, " 00 Sec"},
        {59.5, " 59 Sec"},
        {11.0, " 11 Sec"},
        {5.0, " 05 Sec"},
        {0.4, " 00 Sec"},
        {-3.0, " 00 Sec"},
        {std::numeric_limits<double>::quiet_NaN(), " 00 Sec"},
        {1e12, " 1439:59"},
    };
    std::string text;
    for (const TimerCase& c : cases)
    {
        game::FormatTimerText(c.seconds, text);
        EXPECT_EQ(text, c.text) << c.seconds << " s";
    }
}

struct RewardCase
{
    float secondsLeft;
    int reward;
};

TEST(LevelClock, RewardTiersAtTheirBoundaries)
{
    // A tier includes its lower bound: 100 pays 620 while 99.5 pays 350. Above 4800 s nothing is
    // paid.
    const RewardCase cases[] = {
        {360.0f, 950}, {200.0f, 740}, {120.0f, 620}, {50.0f, 350},   {5.0f, 0},          {349.5f, 740},
        {150.5f, 620}, {99.5f, 350},  {350.0f, 950}, {4800.0f, 950}, {4800.5f, 0},       {151.0f, 740},
        {100.0f, 620}, {10.0f, 350},  {9.99f, 0},    {-1.0f, 0},     {std::nanf(""), 0},
    };
    for (const RewardCase& c : cases)
        EXPECT_EQ(game::RewardForTimeLeft(c.secondsLeft), c.reward) << c.secondsLeft << " s left";
}

TEST(LevelClock, LimitsAndRounding)
{
    EXPECT_EQ(game::LevelTimeLimit(1), 100.0f);
    EXPECT_EQ(game::LevelTimeLimit(4), 170.0f);
    EXPECT_EQ(game::LevelTimeLimit(15), 480.0f);
    // Levels outside 1 to 15 have a limit of zero.
    EXPECT_EQ(game::LevelTimeLimit(0), 0.0f);
    EXPECT_EQ(game::LevelTimeLimit(16), 0.0f);
    EXPECT_DOUBLE_EQ(game::RoundToMillisecond(1.23456f), 1.235);
}

} // namespace
