/*
 * Runs the analytics, social and localization services inside a real runtime and checks both their
 * answers and what they leave behind. The two event services append one JSON object per line to a
 * file in the data folder and also keep their events in memory, so the tests compare the two.
 * Localization is driven by settings, which the tests write before they first ask for the service.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Localization.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/DataFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace
{

// A file that does not exist gives an empty list. A line that is not valid JSON makes the parser
// throw, which fails the test, so an event split by a raw line break would be noticed.
std::vector<nlohmann::json> ReadLines(eng::Runtime& runtime, const char* file)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(eng::DataFolder(runtime).ReadText(file).value_or(""));
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(AnalyticsServiceTest, CustomEventsAreAppendedAsJsonLines)
{
    eng::RuntimeOptions options;
    options.automation = true; // a virtual date, so the time stamp is known
    eng::Runtime runtime(options);
    eng::AnalyticsService& analytics = runtime.Service<eng::AnalyticsService>();
    EXPECT_TRUE(analytics.CustomEvent("Level_1_Complete_120"));
    // The quotes and the line break in the name must be escaped in the file, or this event would
    // not read back as a single line.
    EXPECT_TRUE(analytics.CustomEvent("shop \"open\"\n", {{"coins", 250}, {"where", "menu"}}));
    // An empty name and parameters that are not an object are both refused. The count of two lines
    // below shows that neither reached the file.
    EXPECT_FALSE(analytics.CustomEvent(""));
    EXPECT_FALSE(analytics.CustomEvent("bad", nlohmann::json::array({1, 2})));

    std::vector<nlohmann::json> lines = ReadLines(runtime, eng::AnalyticsService::kFile);
    ASSERT_EQ(lines.size(), 2u);
    // Compares the whole object, so an added key would fail. An event sent without parameters
    // still stores an empty object.
    EXPECT_EQ(lines[0], (nlohmann::json{{"time", "2026-01-01T00:00:00Z"},
                                        {"event", "Level_1_Complete_120"},
                                        {"parameters", nlohmann::json::object()}}));
    EXPECT_EQ(lines[1]["event"], "shop \"open\"\n");
    EXPECT_EQ(lines[1]["parameters"]["coins"], 250);
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[1].parameters["where"], "menu");
}

TEST(SocialSdkTest, InitialisesInTheNextFrameAndLogsAppEvents)
{
    eng::Runtime runtime;
    eng::SocialSdk& social = runtime.Service<eng::SocialSdk>();
    int initCalls = 0;
    std::vector<bool> shown;
    // The callback waits for the next step, so a caller cannot count on being initialised when
    // Init returns.
    social.Init([&] { ++initCalls; }, [&](bool isShown) { shown.push_back(isShown); });
    EXPECT_FALSE(social.isInitialized());
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(social.isInitialized());
    EXPECT_EQ(initCalls, 1);
    // A repeated Init does not run its callback, even after two more frames. Its null second
    // argument does not displace the first listener, which still receives both notices below.
    social.Init([&] { ++initCalls; }, nullptr);
    runtime.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(initCalls, 1);
    EXPECT_FALSE(social.isLoggedIn());

    social.NotifyGameShown(false);
    social.NotifyGameShown(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));

    social.LogAppEvent("fb_mobile_level_achieved", 3.0f, {{"fb_level", "3"}});
    social.LogAppEvent("fb_mobile_content_view");
    // JSON has no form for NaN, so the key is written with null. That differs from the event
    // above, which gave no value and has no such key.
    social.LogAppEvent("odd", std::nanf(""), {});
    std::vector<nlohmann::json> lines = ReadLines(runtime, eng::SocialSdk::kFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(lines[0]["valueToSum"], 3.0);
    EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"fb_level", "3"}}));
    EXPECT_FALSE(lines[1].contains("valueToSum"));
    EXPECT_TRUE(lines[2]["valueToSum"].is_null());
    EXPECT_EQ(social.appEvents().size(), 3u);
}

TEST(SocialSdkTest, LoggedInStateComesFromTheSettings)
{
    eng::Runtime runtime;
    runtime.settings().Set("/services/social/loggedIn", true);
    EXPECT_TRUE(runtime.Service<eng::SocialSdk>().isLoggedIn());
}

TEST(LocalizationTest, CurrentLanguageAndStringTable)
{
    eng::Runtime runtime;
    runtime.settings().Set("/services/localization",
                           {{"language", "English"},
                            {"strings", {{"English", {{"play", "Play"}}}, {"French", {{"play", "Jouer"}}}}}});
    eng::Localization& localization = runtime.Service<eng::Localization>();
    EXPECT_EQ(localization.currentLanguage(), "English");
    EXPECT_EQ(localization.Get("play"), "Play");
    EXPECT_TRUE(localization.SetCurrentLanguage("French"));
    EXPECT_EQ(localization.Get("play"), "Jouer");
    // A key without a string comes back as itself, so the caller has text to show.
    EXPECT_EQ(localization.Get("quit"), "quit");
    EXPECT_FALSE(localization.SetCurrentLanguage(""));
    EXPECT_EQ(localization.currentLanguage(), "French");
    const uint64_t before = eng::Log::LastNumber();
    // A language without strings is accepted but logged, and it does not join the list of
    // languages. An empty name is refused and leaves the current language as it was.
    EXPECT_TRUE(localization.SetCurrentLanguage("Urdu"));
    EXPECT_TRUE(eng::Log::Contains("no strings for 'Urdu'", before));
    EXPECT_EQ(localization.languages(), (std::vector<std::string>{"English", "French"}));
}

} // namespace
