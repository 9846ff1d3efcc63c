/*
 * Feeds JSON texts to CrossPromoDescriptor::Parse and names to IsValidPackageName. A wrong type or
 * shape, at the top or inside a list entry, makes Parse return nothing and log an error, while a
 * missing key in an entry only gets a default. An Id that is no package name is logged too, but
 * the descriptor still parses. Where the log is checked, its last number is taken before the call,
 * so that earlier messages don't count.
 */
#include "services/CrossPromoDescriptor.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{

using game::CrossPromoDescriptor;

TEST(CrossPromoDescriptor, TheVersionAndTheListMustHaveTheirShape)
{
    // The version is compared only when the text parses, so the 0 in the refused rows is filler.
    struct Case
    {
        const char* text;
        bool parses;
        int version;
    };
    // A number counts as a version if it is whole, so 3.0 passes and 3.5 does not. 4294967296 is
    // 2^32, which would become 0 if cut to 32 bits, so it must be refused rather than narrowed.
    // One bad entry in the list refuses the whole text.
    const Case cases[] = {
        {R"({"Version": 3, "AppsList-Android": []})", true, 3},
        {R"({"Version": 3.0, "AppsList-Android": []})", true, 3},
        {R"({"Version": -2, "AppsList-Android": []})", true, -2},
        {R"({"Version": 3.5, "AppsList-Android": []})", false, 0},
        {R"({"Version": "3", "AppsList-Android": []})", false, 0},
        {R"({"Version": 4294967296, "AppsList-Android": []})", false, 0},
        {R"({"Version": 1e300, "AppsList-Android": []})", false, 0},
        {R"({"AppsList-Android": []})", false, 0},
        {R"({"Version": 3})", false, 0},
        {R"({"Version": 3, "AppsList": []})", false, 0},
        {R"({"Version": 3, "AppsList-Android": {}})", false, 0},
        {R"({"Version": 3, "AppsList-Android": [{"AppTitle": 7}]})", false, 0},
        {R"({"Version": 3, "AppsList-Android": ["app"]})", false, 0},
        {R"([3])", false, 0},
        {R"({"Version": 3, )", false, 0},
    };
    for (const Case& c : cases)
    {
        const uint64_t mark = eng::Log::LastNumber();
        auto parsed = CrossPromoDescriptor::Parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.text;
        // Checked in both directions: a refused text must log the error and an accepted one must
        // not.
        EXPECT_EQ(eng::Log::Contains("SelfCrossPromo: Json parse error", mark), !c.parses) << c.text;
        if (parsed)
        {
            EXPECT_EQ(parsed->Version, c.version) << c.text;
        }
    }
}

TEST(CrossPromoDescriptor, MissingKeysReadAsNoMediumOrNoTextAndTheListIsCapped)
{
    auto parsed = CrossPromoDescriptor::Parse(R"({"Version": 1, "AppsList-Android": [{"Id": "com.a.b"}]})");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->AppsCount, 1);
    // This refers into parsed, so it must not be used once parsed is assigned again below.
    const game::AppItem& app = parsed->Items[0];
    EXPECT_EQ(app.VideoURL, "-");
    EXPECT_EQ(app.IconURL, "-");
    EXPECT_EQ(app.LoadingImageURL, "-");
    EXPECT_EQ(app.AppTitle, "");
    EXPECT_EQ(app.AccountName, "");

    nlohmann::json many = {{"Version", 1}, {"AppsList-Android", nlohmann::json::array()}};
    // The ids run from app0 to app69. A last item of app63 means that the first 64 were kept in
    // order and app64 to app69 were dropped.
    for (int i = 0; i < 70; ++i)
        many["AppsList-Android"].push_back({{"Id", "com.a.app" + std::to_string(i)}});
    parsed = CrossPromoDescriptor::Parse(many.dump());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->AppsCount, CrossPromoDescriptor::kMaxApps);
    EXPECT_EQ(parsed->Items.back().Id, "com.a.app63");
}

TEST(CrossPromoDescriptor, OnlyPackageNamesGoIntoStoreAddresses)
{
    for (const char* id : {"com.studio.game", "a.b", "Com.X_1.y2"})
        EXPECT_TRUE(game::IsValidPackageName(id)) << id;
    // These cover no dot, an empty part at the start, middle or end, a part that begins with a
    // digit or underscore, and characters that would change an address, such as a slash or an
    // ampersand.
    for (const char* id : {"", "com", ".com.a", "com..a", "com.a.", "1com.a", "com.a b", "com/a.b", "../x.y",
                           "com.a&x=1", "com._a"})
        EXPECT_FALSE(game::IsValidPackageName(id)) << id;
    const uint64_t mark = eng::Log::LastNumber();
    auto parsed = CrossPromoDescriptor::Parse(R"({"Version": 1, "AppsList-Android": [{"Id": "x&y"}]})");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(eng::Log::Contains("not a package name", mark));
}

} // namespace
