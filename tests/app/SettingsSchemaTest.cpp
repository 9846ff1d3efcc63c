/*
 * Checks that eng::Settings keeps bad values away from its callers. ApplySchema holds loaded
 * values against a table of rules, puts the fallback in place of a bad one and returns how many it
 * replaced. The typed getters catch what does not fit at the moment of reading, and Set refuses a
 * path that has no place. Warnings are counted from a mark taken with Log::LastNumber, which must
 * come before the calls under test.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

namespace
{

using eng::Log;
using eng::SettingType;

// Each row gives the path, the type, the lowest and highest value, and the fallback.
const eng::SettingRule kRules[] = {
    {"/count", SettingType::Int, 0, 100, 10},
    {"/seconds", SettingType::Number, 0, 600, 3.0},
    {"/on", SettingType::Bool, 0, 0, true},
    {"/name", SettingType::String, 0, 0, "game"},
};

TEST(SettingsSchema, ReplacesEachBadValueByItsDefaultWithOneWarning)
{
    struct Case
    {
        const char* pointer;
        nlohmann::json bad;
    };
    // 2147483648 is one above the largest 32-bit int. The text "7", the true for a number and the
    // 1 for a bool show that types are not converted.
    const Case cases[] = {
        {"/count", 2147483648LL}, {"/count", -1},     {"/count", 2.5}, {"/count", "7"}, {"/seconds", 1e308},
        {"/seconds", -1},         {"/seconds", true}, {"/on", 1},      {"/name", 5},
    };
    for (const Case& c : cases)
    {
        eng::Settings settings;
        settings.LoadFromJson({{"count", 50}, {"seconds", 1.5}, {"on", false}, {"name", "bikes"}});
        settings.Set(c.pointer, c.bad);
        uint64_t mark = Log::LastNumber();
        EXPECT_EQ(settings.ApplySchema(kRules), 1) << c.pointer << " = " << c.bad.dump();
        EXPECT_EQ(Log::LinesAfter(mark).size(), 1u) << c.pointer;
        const eng::SettingRule* rule = nullptr;
        for (const eng::SettingRule& r : kRules)
            if (r.pointer == c.pointer) rule = &r;
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(*settings.Find(c.pointer), rule->fallback) << c.pointer;
        // The good values next to it are kept.
        if (std::string_view(c.pointer) != "/count")
        {
            EXPECT_EQ(settings.GetInt("/count"), 50);
        }
    }
}

TEST(SettingsSchema, KeepsGoodAndMissingValues)
{
    eng::Settings settings;
    settings.LoadFromJson({{"count", 100}, {"seconds", 0}});
    // Both values sit on a limit, 100 at the top and 0 at the bottom, so the limits themselves are
    // allowed.
    EXPECT_EQ(settings.ApplySchema(kRules), 0);
    EXPECT_EQ(settings.GetInt("/count"), 100);
    // A missing value is not filled in with its fallback.
    EXPECT_FALSE(settings.Has("/name"));
}

TEST(SettingsReads, OutOfRangeNumbersReadAsTheFallbackWithOneWarning)
{
    eng::Settings settings;
    settings.LoadFromJson({{"big", 2147483648LL}, {"huge", 1e300}, {"word", "x"}});
    uint64_t mark = Log::LastNumber();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(settings.GetInt("/big", 4), 4);
        EXPECT_EQ(settings.GetFloat("/huge", 2.0f), 2.0f);
        EXPECT_EQ(settings.GetInt("/word", 1), 1);
    }
    EXPECT_EQ(Log::LinesAfter(mark).size(), 3u) << "one warning per value, however often it is read";
}

TEST(SettingsWrites, ASetWithoutAPlaceIsRefused)
{
    eng::Settings settings;
    settings.LoadFromJson({{"ads", 5}});
    // "/ads" holds the number 5, which cannot have children.
    EXPECT_FALSE(settings.Set("/ads/overlay/interstitialSeconds", 3.0));
    EXPECT_EQ(*settings.Find("/ads"), 5);
}

TEST(SettingsFileLocation, DefaultsAreFoundBesideTheProgram)
{
    std::filesystem::path file = eng::Settings::DefaultFile();
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ(file.parent_path().filename(), "config");
    eng::Settings settings;
    EXPECT_TRUE(settings.Load({}));
    EXPECT_EQ(settings.GetString("/packageId"), "com.studio.motorbike");
}

} // namespace
