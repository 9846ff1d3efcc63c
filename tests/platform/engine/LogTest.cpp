/*
 * Checks that lines logged after a remembered number read back in order with their levels.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(Log, LinesReadBackInOrderWithLevels)
{
    uint64_t before = Log::LastNumber();
    Log::Info("first line");
    Log::Warning("second line");
    Log::Error("third line");
    auto lines = Log::LinesAfter(before);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, before + 1);
    EXPECT_EQ(lines[0].text, "first line");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_TRUE(Log::Contains("second", before));
    // The second line has number before + 2, and the search looks strictly after that number.
    EXPECT_FALSE(Log::Contains("second", before + 2));
}
