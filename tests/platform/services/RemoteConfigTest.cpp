/*
 * Starts the runtime again and again over one data folder and checks which remote config values
 * each start serves. Launch() stores the source, a file path or a URL, in the settings; the first
 * Service call then loads the values, so the source must be set before it. Values from a file
 * count at once and are also written to the cache. An HTTP answer only goes to the cache, which
 * the next launch with the same source reads. The cache file on disk is what links one launch to
 * the next.
 */
#include "platform/services/RemoteConfig.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataFolder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

#ifdef MB_HAVE_HTTPLIB
#include "platform/net/LoopbackServer.h"
#endif

namespace
{

// One data folder kept across several launches of the game.
class RemoteConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        mFolder = std::filesystem::temp_directory_path() /
                  ("remote-config-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an aborted run could otherwise hand
        // its cache to this test.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    // Destroying the returned runtime ends that launch, while the data folder stays for the next
    // one. The config service is not started here, so a test can note the log position first.
    std::unique_ptr<eng::Runtime> Launch(const std::string& source)
    {
        eng::RuntimeOptions options;
        options.dataDir = mFolder / "data";
        auto runtime = std::make_unique<eng::Runtime>(options);
        runtime->settings().Set("/services/remoteConfig/source", source);
        return runtime;
    }
    // Each call overwrites the same file, so a path returned earlier stays a valid source with new
    // contents. The temporary stream closes at the end of its statement, which puts the text on
    // disk before the path is returned.
    std::string WriteSource(const std::string& text)
    {
        std::filesystem::path file = mFolder / "remote.json";
        std::ofstream(file) << text;
        return file.string();
    }
    // Reads the disk through a separate DataFolder, so it also works after the runtime is gone. No
    // cache file gives an empty string.
    std::string CachedText()
    {
        return eng::DataFolder(mFolder / "data").ReadText(eng::RemoteConfig::kCacheFile).value_or("");
    }

    std::filesystem::path mFolder;
};

TEST_F(RemoteConfigTest, ReadsStringsAndIntegersFromAFile)
{
    std::string file = WriteSource(R"({"AdsSequence":"admob,applovin","AdsAmount":3,"Quoted":"12",)"
                                   R"("Bad":"12x","Fraction":3.5,"Flag":true})");
    auto runtime = Launch(file);
    eng::RemoteConfig& config = runtime->Service<eng::RemoteConfig>();
    EXPECT_EQ(config.GetString("AdsSequence"), "admob,applovin");
    EXPECT_EQ(config.GetString("AdsAmount"), "3");
    EXPECT_EQ(config.GetString("Missing", "fallback"), "fallback");
    struct Case
    {
        const char* key;
        int expected;
    };
    // The -1 is the caller's fallback and shows that a value was not taken as an integer. "12"
    // converts, but "12x" is not cut to 12, 3.5 is not rounded to 3 and true does not become 1.
    for (Case c : {Case{"AdsAmount", 3}, Case{"Quoted", 12}, Case{"Bad", -1}, Case{"Fraction", -1},
                   Case{"Flag", -1}, Case{"AdsSequence", -1}, Case{"Missing", -1}})
        EXPECT_EQ(config.GetInt(c.key, -1), c.expected) << c.key;
    // Presence does not depend on type: the key is there although GetInt could not read it.
    EXPECT_TRUE(config.Has("Flag"));
}

TEST_F(RemoteConfigTest, AMalformedOrMissingFileKeepsTheCache)
{
    std::string file = WriteSource(R"({"AdsAmount":4})");
    // The temporary runtime dies at the end of this statement, so the cache must be written by
    // then.
    Launch(file)->Service<eng::RemoteConfig>();
    const std::string cached = CachedText();
    ASSERT_NE(cached.find("\"AdsAmount\": 4"), std::string::npos) << cached;

    // The first text breaks off before its value; the second is valid JSON but an array, not an
    // object of keys.
    for (const std::string& text : {std::string(R"({"AdsAmount":)"), std::string(R"(["AdsAmount", 5])")})
    {
        WriteSource(text);
        auto runtime = Launch(file);
        // Taken before the service starts, because loading, and so the log line looked for,
        // happens inside the Service call.
        const uint64_t before = eng::Log::LastNumber();
        eng::RemoteConfig& config = runtime->Service<eng::RemoteConfig>();
        EXPECT_TRUE(eng::Log::Contains("Remote config: the file", before)) << text;
        EXPECT_EQ(config.GetInt("AdsAmount"), 4) << text;
        EXPECT_EQ(CachedText(), cached) << text;
    }

    std::filesystem::remove(file);
    // The source path is unchanged, so the cached values still belong to it and the 4 survives the
    // loss of the file.
    auto runtime = Launch(file);
    const uint64_t before = eng::Log::LastNumber();
    EXPECT_EQ(runtime->Service<eng::RemoteConfig>().GetInt("AdsAmount"), 4);
    EXPECT_TRUE(eng::Log::Contains("cannot read the file", before));
}

#ifdef MB_HAVE_HTTPLIB
TEST_F(RemoteConfigTest, HttpSourcesUseLastLaunchValuesAndRefreshForTheNext)
{
    // Guards the served text, which the test changes while the server's handler may be reading it.
    std::mutex mutex;
    std::string served = R"({"AdsSequence":"first"})";
    std::atomic<int> hits{0};
    nettest::LoopbackServer server;
    server.server().Get("/config",
                        [&](const httplib::Request&, httplib::Response& response)
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            ++hits;
                            response.set_content(served, "application/json");
                        });
    server.Start();
    const std::string url = server.Url("/config");
    auto serve = [&](std::string text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        served = std::move(text);
    };
    // One whole launch: reads the value at the start, steps the runtime until the fetch is done,
    // then reads again. The runtime is destroyed on return, so the next call sees only what
    // reached the cache.
    auto launchAndRefresh = [&](std::string expectedAtStart)
    {
        auto runtime = Launch(url);
        eng::RemoteConfig& config = runtime->Service<eng::RemoteConfig>();
        EXPECT_EQ(config.GetString("AdsSequence", "none"), expectedAtStart);
        ASSERT_NE(config.refresh(), nullptr);
        EXPECT_TRUE(nettest::StepUntilReal(*runtime, [&] { return config.refresh()->done(); }));
        // The values of this run do not change under the game's feet.
        EXPECT_EQ(config.GetString("AdsSequence", "none"), expectedAtStart);
    };

    launchAndRefresh("none"); // first launch: nothing cached yet
    launchAndRefresh("first");
    serve(R"({"AdsSequence":"second"})");
    // This launch fetches "second" but still serves "first", which the launch before it had
    // cached.
    launchAndRefresh("first");
    // The closing brace is missing, so this answer cannot be parsed.
    serve(R"({"AdsSequence": "broken")");
    launchAndRefresh("second");
    launchAndRefresh("second"); // the malformed answer never reached the cache
    // Five launches with one request each: a launch neither skips its refresh nor repeats it.
    EXPECT_EQ(hits.load(), 5);

    // A cache fetched for another address is not used.
    auto other = Launch(WriteSource("{}"));
    // The new source is an empty object, so the key could only come from the cache of the URL.
    EXPECT_FALSE(other->Service<eng::RemoteConfig>().Has("AdsSequence"));
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheCache)
{
    nettest::LoopbackServer server;
    server.server().Get("/config", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    server.Start();
    const std::string url = server.Url("/config");
    {
        // Plants a cache by hand. Its "source" must equal the URL, or the next launch would not
        // use the values.
        auto runtime = Launch(url);
        runtime->Service<eng::RemoteConfig>();
        eng::DataFolder(runtime->dataDir())
            .WriteText(eng::RemoteConfig::kCacheFile,
                       nlohmann::json{{"source", url}, {"values", {{"AdsAmount", 2}}}}.dump());
    }
    auto runtime = Launch(url);
    eng::RemoteConfig& config = runtime->Service<eng::RemoteConfig>();
    EXPECT_EQ(config.GetInt("AdsAmount"), 2);
    const uint64_t before = eng::Log::LastNumber();
    ASSERT_TRUE(nettest::StepUntilReal(*runtime, [&] { return config.refresh()->done(); }));
    EXPECT_TRUE(eng::Log::Contains("HTTP status 500", before));
    // The planted text has no space after the colon, unlike the cache text the service writes in
    // the file test, so this also shows that the failed fetch did not rewrite it.
    EXPECT_NE(CachedText().find("\"AdsAmount\":2"), std::string::npos);
}

#else

// Declared so the gap shows in every run instead of passing unseen.
TEST(RemoteConfigHttpTest, NeedsTheLoopbackServer)
{
    GTEST_SKIP()
        << "unit_tests is built without cpp-httplib (MB_HAVE_HTTPLIB): the loopback HTTP cases did not run";
}

#endif

} // namespace
