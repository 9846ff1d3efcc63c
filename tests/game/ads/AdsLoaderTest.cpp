/*
 * Checks how AdsLoader picks an ad network for each placement. At start-up the loader splits the
 * remote value "AdsSequence", or a built-in one, into lists of four network codes. A placement
 * then walks its list from a counter until a network shows something, and moves the counter on for
 * the next call. Values the loader reads at start-up have to be set in the callback given to
 * AdsWorld, because its constructor has already started the loader when it returns. The tests see
 * the outcome through the debug lines of the misses or through the ad on the overlay after a
 * frame.
 */
#include "AdsTestSupport.h"

#include "ads/AdmobController.h"
#include "ads/OnRewardedComplete.h"
#include "platform/engine/Registry.h"

#include <gtest/gtest.h>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;
using Seq = std::vector<int>;

// Used inside the setup callback, where only the runtime is at hand and the AdsWorld is still
// being built.
void SetRemote(eng::Runtime& runtime, const std::string& key, const std::string& value)
{
    runtime.Service<eng::RemoteConfig>().SetValue(key, value);
}

// An absent remote value means that nothing is set and the built-in sequence applies. The entry
// count is the number of pieces the string splits into, including bad ones and those past the 32
// in use.
struct ParseCase
{
    const char* name;
    std::optional<std::string> remote;
    Seq mainMenu, pauseMenu, freeCash;
    size_t entries;
    bool error;
};

TEST(AdsLoaderSequences, ParsesTheRemoteStringOrFallsBackToTheBuiltInOne)
{
    // The first 32 entries repeat 3,2,1,0, since 3 - i % 4 gives 2 for i = 5, for example. The
    // last eight are all 1, so if they leaked into a placement's list the expected order would
    // break.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += (i ? "," : "") + std::to_string(i < 32 ? 3 - i % 4 : 1);
    // Positions without an entry become 0. A bad entry ends the parsing but keeps what came
    // before: "1,2,x,3,..." gives 1,2,0,0, where even the good 3 after the x is dropped. A
    // trailing comma counts as a fifth, empty entry, so it is an error although the first four
    // codes are kept.
    const ParseCase cases[] = {
        {"built-in", std::nullopt, {0, 1, 2, 3}, {0, 2, 1, 3}, {0, 1, 2, 3}, 32, false},
        {"four entries", "3,3,3,3", {3, 3, 3, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, 4, false},
        {"forty entries", forty, {3, 2, 1, 0}, {3, 2, 1, 0}, {3, 2, 1, 0}, 40, false},
        {"blanks and signs", " 2, -1,+3,1 ", {2, -1, 3, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 4, false},
        {"letters", "1,2,x,3,1,1,1,1", {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 8, true},
        {"empty entry", "1,,2,3", {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 4, true},
        {"trailing comma", "0,1,2,3,", {0, 1, 2, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5, true},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint64_t before = eng::Log::LastNumber();
        // The value has to be in place before the loader starts, so it goes in through the
        // callback and not after construction.
        AdsWorld world(
            [&](eng::Runtime& runtime)
            {
                if (c.remote) SetRemote(runtime, "AdsSequence", *c.remote);
            });
        game::AdsLoader* loader = world.loader();
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->MainMenuSequence, c.mainMenu);
        EXPECT_EQ(loader->PauseMenuSequence, c.pauseMenu);
        EXPECT_EQ(loader->FreeCashSequence, c.freeCash);
        EXPECT_EQ(loader->splitstr.size(), c.entries);
        EXPECT_EQ(loader->intSequence.size(), c.entries);
        EXPECT_EQ(eng::Log::Contains("AdsSequence: entry", before), c.error);
        // The eight sequence lines are written only when every entry parsed.
        EXPECT_EQ(eng::Log::Contains("FreeCashSequence: ", before), !c.error);
        EXPECT_TRUE(game::SocialIsInitialized()) << "a bad sequence no longer stops the rest of start-up";
    }
    // With no remote value at all, the log must spell out the built-in order.
    uint64_t before = eng::Log::LastNumber();
    AdsWorld builtIn;
    EXPECT_TRUE(eng::Log::Contains("MainMenuSequence: 0 1 2 3 ", before));
    EXPECT_EQ(builtIn.loader()->intSequence.back(), 3);
}

// A code that names no network is kept (its position shows no ad) and reported in one line for the
// whole string; entries past the 32 that are used are not reported.
TEST(AdsLoaderSequences, CodesThatNameNoNetworkAreKeptAndLoggedOnce)
{
    uint64_t before = eng::Log::LastNumber();
    // The loop brings the string to 34 entries, numbered 0 to 33. Entries 1 and 3 hold codes
    // without a network inside the used range; entry 33 holds 9, which has none either but lies
    // beyond the 32 in use.
    std::string remote = "0,7,2,-1";
    for (int i = 4; i < 34; ++i)
        remote += i == 33 ? ",9" : ",1";
    AdsWorld world([&](eng::Runtime& runtime) { SetRemote(runtime, "AdsSequence", remote); });
    EXPECT_EQ(world.loader()->MainMenuSequence, (Seq{0, 7, 2, -1}));
    // Counting instead of searching once is what shows that two bad codes share one line.
    int warnings = 0;
    for (const eng::LogLine& line : eng::Log::LinesAfter(before))
    {
        if (line.text.find("name no network") == std::string::npos) continue;
        ++warnings;
        EXPECT_EQ(line.level, eng::LogLevel::Warning);
        EXPECT_NE(line.text.find("kept as no ad: entry 1 = 7, entry 3 = -1"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("= 9"), std::string::npos) << "entry 33 is not used";
    }
    EXPECT_EQ(warnings, 1);

    // A placement steps over those positions like networks with nothing ready; nothing more is logged.
    world.ReadyOnly(eng::AdKind::Interstitial, {"video"});
    // The walk goes 0, 7, 2: AdMob has nothing ready, 7 is stepped over, and the video network
    // shows. The new mark makes sure the warning belongs to start-up and isn't repeated by a
    // placement.
    before = eng::Log::LastNumber();
    world.loader()->MainMenu_Ads();
    EXPECT_EQ(world.ShownAfterFrame(), "video");
    EXPECT_FALSE(eng::Log::Contains("name no network", before));
}

// The error line of a bad entry quotes it short and printable; codes before it are still reported.
TEST(AdsLoaderSequences, ABadEntryIsQuotedShortAndPrintable)
{
    // In the first case the unprintable byte is quoted as a question mark, and code 4 in entry 0
    // is still reported although parsing fails later. In the second, a number of 100000 digits is
    // cut to 40 with dots after it, and is called out of range rather than not a number.
    const struct
    {
        std::string remote;
        std::vector<std::string> lines;
    } cases[] = {
        {"4,1,x\xff,3",
         {"name no network (codes 0 to 3), kept as no ad: entry 0 = 4",
          "AdsSequence: entry 2: 'x?' is not a whole number"}},
        {"1," + std::string(100000, '7') + ",2",
         {"AdsSequence: entry 1: '" + std::string(40, '7') + "...' is out of range"}},
    };
    for (const auto& c : cases)
    {
        // Only the start of the string is traced, as the second case would flood the output of a
        // failure.
        SCOPED_TRACE(c.remote.substr(0, 12));
        uint64_t before = eng::Log::LastNumber();
        AdsWorld world([&](eng::Runtime& runtime) { SetRemote(runtime, "AdsSequence", c.remote); });
        for (const std::string& line : c.lines)
            EXPECT_TRUE(eng::Log::Contains(line, before)) << line;
    }
}

// Which interstitial request a debug line of a miss belongs to.
int CodeOfMiss(const std::string& line)
{
    // The returned numbers are the codes used in the sequences, so the misses can be compared with
    // a sequence directly. Lines that are no interstitial miss, such as the counter line, give -1
    // and are skipped by the caller.
    if (line == "Admob interstitial not available yet.") return 0;
    if (line == "AppLovin interstitial not available yet.") return 1;
    if (line == "Movira zoneID = video interstitial not available yet.") return 2;
    if (line == "IronSource interstitial not available yet.") return 3;
    return -1;
}

// No network has an ad here, so each call asks all four and the misses spell out the order. The
// order is the placement's list rotated by its counter: 0,1,2,3 with counter 2 becomes 2,3,0,1.
TEST(AdsLoaderRotation, InterstitialPlacementsRotateTheirOwnCounters)
{
    AdsWorld world;
    game::AdsLoader& loader = *world.loader();
    struct Call
    {
        void (game::AdsLoader::*placement)();
        const char* counterLine;
        Seq tried;
    };
    // The counter line shows the value the call started from. Calls of other placements stand
    // between those of the main menu to show that they don't move its counter, and its fifth call
    // is back at 0 after 3.
    const Call calls[] = {
        {&game::AdsLoader::MainMenu_Ads, "MainMenu_Ads counter: 0", {0, 1, 2, 3}},
        {&game::AdsLoader::PauseMenuAds, "PauseMenuAds counter: 0", {0, 2, 1, 3}},
        {&game::AdsLoader::MainMenu_Ads, "MainMenu_Ads counter: 1", {1, 2, 3, 0}},
        {&game::AdsLoader::MainMenu_Ads, "MainMenu_Ads counter: 2", {2, 3, 0, 1}},
        {&game::AdsLoader::GameOver_HomeAds, "GameOver_HomeAds counter: 0", {1, 2, 0, 3}},
        {&game::AdsLoader::MainMenu_Ads, "MainMenu_Ads counter: 3", {3, 0, 1, 2}},
        {&game::AdsLoader::MainMenu_Ads, "MainMenu_Ads counter: 0", {0, 1, 2, 3}},
        {&game::AdsLoader::GameOver_RestartAds, "GameOver_RestartAds counter: 0", {0, 2, 1, 3}},
        {&game::AdsLoader::Pause_RestartAds, "Pause_RestartAds counter: 0", {1, 2, 0, 3}},
    };
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.counterLine);
        world.ClearDebugLines();
        uint64_t before = eng::Log::LastNumber();
        (loader.*call.placement)();
        std::vector<std::string> lines = world.DebugLines();
        ASSERT_FALSE(lines.empty());
        // The counter is logged before the first network is asked.
        EXPECT_EQ(lines.front(), call.counterLine);
        Seq tried;
        for (const std::string& line : lines)
            if (CodeOfMiss(line) >= 0) tried.push_back(CodeOfMiss(line));
        EXPECT_EQ(tried, call.tried);
        EXPECT_TRUE(eng::Log::Contains("No Ad", before));
        world.runtime.Step(kFrame);
    }
    // Home was called once and Next not at all. The main menu was called five times, which wraps
    // past four to 1.
    EXPECT_EQ(loader.GameOver_HomeAds_Counter, 1);
    EXPECT_EQ(loader.GameOver_NextAds_Counter, 0);
    EXPECT_EQ(loader.MainMenu_Ads_Counter, 1);
}

// From positions 0 to 2 the walk goes forward, but from the last one it goes back. The fourth call
// shows the difference: with AdMob and AppLovin ready, a forward walk 3, 0 would show AdMob, while
// 3, 2, 1 reaches AppLovin.
TEST(AdsLoaderRotation, RewardedRotationRunsBackwardsFromTheLastPosition)
{
    AdsWorld world;
    game::AdsLoader& loader = *world.loader();
    struct Call
    {
        std::vector<std::string> ready;
        const char* shown;
    };
    // Sequence 0 AdMob, 1 AppLovin, 2 video, 3 ironSource; the counter goes 0, 1, 2, 3.
    const Call calls[] = {
        {{"applovin", "video"}, "applovin"}, // 0, 1: AdMob missing
        {{"admob", "video"}, "video"},       // 1, 2: AppLovin missing
        {{"admob", "applovin"}, "admob"},    // 2, 3, 0
        {{"admob", "applovin"}, "applovin"}, // 3, 2, 1 (not 3, 0)
    };
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.shown);
        world.ReadyOnly(eng::AdKind::Rewarded, call.ready);
        loader.FreeCash();
        EXPECT_EQ(world.ShownAfterFrame(), call.shown);
        // Ending the ad takes it off the overlay before the next call has to show its own.
        world.EndAd(eng::AdResult::Skipped);
    }
    // Four calls bring the counter round to 0, so the next step to 1 can be put down to
    // DoubleDailyReward alone.
    EXPECT_EQ(loader.FreeCash_Counter, 0);
    loader.DoubleDailyReward();
    EXPECT_EQ(loader.FreeCash_Counter, 1) << "both rewarded operations share one counter";
}

TEST(AdsLoaderRotation, TheFirstReadyNetworkShowsAndEndsTheRotation)
{
    AdsWorld world;
    world.ReadyOnly(eng::AdKind::Interstitial, {"video", "ironsource"});
    world.loader()->MainMenu_Ads(); // 0, 1, 2, 3
    EXPECT_EQ(world.ShownAfterFrame(), "video");
    world.EndAd(eng::AdResult::Finished);
    // Had the walk gone on after the video, ironSource would have been asked as well and its fill
    // used.
    EXPECT_TRUE(world.Sdk("ironsource").fill(eng::AdKind::Interstitial).ready)
        << "nothing asked after a show";
}

TEST(AdsLoaderPlatform, TheEditorSilencesPlacementsAndBanners)
{
    AdsWorld world([](eng::Runtime& runtime)
                   { runtime.Service<eng::DeviceInfo>().SetRunningPlatform("editor"); });
    // With the banner amount on and all four networks filled, a lack of ads can't explain the
    // silence; only the platform is left.
    world.SetRemote("AdsAmount", "1");
    world.ReadyOnly(eng::AdKind::Interstitial, {"admob", "applovin", "video", "ironsource"});
    game::AdsLoader& loader = *world.loader();
    loader.MainMenu_Ads();
    loader.FreeCash();
    loader.ShowBanner_Bottom();
    loader.ShowAdmob_Onnly();
    EXPECT_EQ(world.ShownAfterFrame(), "");
    // The counters haven't moved and not even a counter line was logged, so a placement stops
    // before it touches its rotation.
    EXPECT_EQ(loader.MainMenu_Ads_Counter, 0);
    EXPECT_EQ(loader.FreeCash_Counter, 0);
    EXPECT_FALSE(world.overlay().banner().visible);
    EXPECT_TRUE(world.DebugLines().empty());
}

// One loader is used throughout while the remote amount changes under it, so a value kept from the
// first call would fail the later checks. With the amount at 0, HideBanner does nothing and the
// banner stays up, whereas DestroyBanners takes it down regardless.
TEST(AdsLoaderBanner, BannersFollowTheRemoteAmountReadOnEveryCall)
{
    AdsWorld world;
    game::AdsLoader& loader = *world.loader();
    loader.ShowBanner_Bottom();
    EXPECT_FALSE(world.overlay().banner().visible) << "no \"AdsAmount\": banners stay off";

    world.SetRemote("AdsAmount", "1");
    loader.ShowBanner_TopLeft();
    EXPECT_TRUE(world.overlay().banner().visible);
    EXPECT_EQ(world.overlay().banner().position, "TopLeft");

    world.SetRemote("AdsAmount", "0");
    loader.HideBanner();
    EXPECT_TRUE(world.overlay().banner().visible) << "hiding is gated too";
    loader.DestroyBanners();
    EXPECT_FALSE(world.overlay().banner().visible) << "destroying is not";
}

TEST(AdsLoaderGuard, AFailingAdapterIsLoggedAndTheGameGoesOn)
{
    AdsWorld world;
    game::AdsLoader& loader = *world.loader();
    uint64_t before = eng::Log::LastNumber();
    world.Sdk("admob").FailNextCall("interstitial exploded");
    EXPECT_NO_THROW(loader.MainMenu_Ads());
    EXPECT_TRUE(eng::Log::Contains("MainMenu_Ads: interstitial exploded", before));

    world.Sdk("admob").FailNextCall("rewarded exploded");
    EXPECT_NO_THROW(loader.FreeCash());
    EXPECT_TRUE(eng::Log::Contains("FreeCash: rewarded exploded", before));
    // The request for free cash is written before a network is asked, and the error doesn't roll
    // it back.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("FreeCash"), 1) << "what was written before the error stays";
    EXPECT_EQ(eng::PlayerPrefs::GetString("IsFreeCash"), "Yes");

    // A caught error must not leave the rotation stuck. With AdMob alone ready, the placement
    // finds it wherever its counter stands.
    world.ReadyOnly(eng::AdKind::Interstitial, {"admob"});
    loader.MainMenu_Ads();
    EXPECT_EQ(world.ShownAfterFrame(), "admob") << "the next placement works again";
}

TEST(AdsLoaderLifetime, SecondCopiesInLaterScenesDestroyThemselves)
{
    AdsWorld world;
    game::AdsLoader* first = world.loader();
    // The plain pointers are kept to compare identity later: an instance replaced by a new copy
    // would hold a different address.
    game::AdmobController* adapter = game::AdmobController::instance.Get();
    game::OnRewardedComplete* rewards = game::OnRewardedComplete::instance.Get();
    // Moves the counter to 1, so that the first loader can be told from a new one, which would
    // start at 0.
    first->MainMenu_Ads();
    world.runtime.scenes().LoadScene("Test2");
    // The copies in the new scene need some frames to start and remove themselves.
    world.runtime.StepFrames(3, kFrame);
    EXPECT_EQ(world.loader(), first);
    EXPECT_EQ(game::AdmobController::instance.Get(), adapter);
    EXPECT_EQ(game::OnRewardedComplete::instance.Get(), rewards);
    // Checking the instance is not enough, since an extra loader could live on without being
    // registered there; so the live components are counted.
    int loaders = 0;
    world.runtime.ForEachLiveComponent([&](eng::Component* c)
                                       { loaders += dynamic_cast<game::AdsLoader*>(c) != nullptr; });
    EXPECT_EQ(loaders, 1);
    EXPECT_EQ(first->MainMenu_Ads_Counter, 1) << "the counters live on with the first copy";
}

} // namespace

namespace
{

// Scripts and the automation driver reach game classes by name, so a renamed field or operation
// would break them without a compile error. This test pins down the names they use.
TEST(AdsLoaderRegistry, FieldsAndOperationsAreReachableByName)
{
    adstest::AdsWorld world;
    eng::ClassRegistry& registry = eng::ClassRegistry::Instance();
    game::AdsLoader* loader = world.loader();
    EXPECT_EQ(registry.Get(loader, "GameOverNextSequence"), nlohmann::json({2, 0, 1, 3}));
    // Arguments are passed as one array, so the sequence is a nested array in front of the
    // placement's name. That name also selects the counter that moves on.
    registry.Call(loader, "RequestAdSequence",
                  nlohmann::json::array({nlohmann::json({3, 3, 3, 3}), "GameOver_NextAds"}));
    EXPECT_EQ(registry.Get(loader, "GameOver_NextAds_Counter"), 1);
    // An operation without parameters still takes an argument array, an empty one.
    registry.Call(loader, "FreeCash", nlohmann::json::array());
    EXPECT_EQ(loader->FreeCash_Counter, 1);
    for (const char* name : {"AdmobController", "ApplovinController", "VideoAdsController", "FilesAdsManager",
                             "AdIds", "OnRewardedComplete", "UAnalytical", "TestCalling", "FreeCashScript",
                             "DailyRewardDoubleWork", "MainMenuScripts", "PauseMenuScript", "GameOverScript"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
}

} // namespace
