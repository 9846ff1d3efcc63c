/*
 * Runs the game against a local server and checks how the promotion descriptor is fetched,
 * compared by version, cached together with its media and shown on the home tile and the loading
 * window. A test sets up the server's routes first and launches afterwards, because the start
 * itself makes the requests. Results are read from the log, the cache folder, the list of
 * requested addresses and the scene. The cache folder outlives a launch, which lets a test chain
 * several starts; loops that need an empty one delete it themselves.
 */
#include "game/services/CrossPromoFixture.h"

#include "platform/engine/Registry.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/VideoPlayer.h"

#include <algorithm>

namespace
{

using namespace promotest;

const char* kHomeImage = "/Canvas/Menu/HomeTileSlot/HomeCrossPromotion/Image";
const char* kHomeTitle = "/Canvas/Menu/HomeTileSlot/HomeCrossPromotion/Title";

int CountOf(const std::vector<std::string>& urls, const std::string& url)
{
    return static_cast<int>(std::count(urls.begin(), urls.end(), url));
}

TEST_F(CrossPromoTest, AFirstRunCachesTheDescriptorAndEveryMediumByPosition)
{
    ServeDescriptor(3, TwoApps());
    ServeMedia(2);
    auto g = Launch();
    EXPECT_TRUE(Logged("SelfCrossPromo: Descriptor downloaded" + mFolder.string()));
    EXPECT_TRUE(Logged("SelfCrossPromo: First time file load"));
    EXPECT_EQ(CachedText("GeneralCrossPromotion.json"), DescriptorText(3, TwoApps()));
    // Media are named after the app's position in the list, not after its title or address.
    // Position 0 has a video, an icon and a promo; position 1 has no video, so CPVideo_1.mp4 must
    // not appear.
    for (const char* file :
         {"CPVideo_0.mp4", "CPIcon_0.png", "CPPromo_0.png", "CPIcon_1.png", "CPPromo_1.png"})
        EXPECT_TRUE(Cached(file)) << file;
    EXPECT_FALSE(Cached("CPVideo_1.mp4"));
    const eng::ClassRegistry& registry = eng::ClassRegistry::Instance();
    EXPECT_EQ(registry.GetStatic("CrossPromoUtils", "settingsFilePath"),
              (mFolder / "GeneralCrossPromotion.json").string());
    EXPECT_EQ(registry.GetStatic("CrossPromoUtils", "configFileExists"), true);
    // Only the first app has a video, so the tile plays it.
    EXPECT_EQ(g->Get<eng::ui::RawImage>(kHomeImage)->textureName(),
              "video:" + (mFolder / "CPVideo_0.mp4").string());
    EXPECT_EQ(g->Get<eng::ui::Text>(kHomeTitle)->text(), "Alpha");
    // The one-second clip loops: at its end it stops, prepares again and plays again.
    auto* player =
        g->Get<eng::ui::VideoPlayer>("/Canvas/Menu/HomeTileSlot/HomeCrossPromotion/HomeVideoPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    int laps = 0;
    // The clip lasts one second, so 2.5 seconds pass its end at about 1 s and 2 s. A player that
    // stopped after the first lap would count only one.
    player->loopPointReached.AddListener([&laps] { ++laps; });
    g->Advance(2.5f);
    EXPECT_GE(laps, 2) << "each lap must start the next";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->isPrepared());
}

TEST_F(CrossPromoTest, TheSameOrALowerVersionKeepsTheCacheAndFetchesOnlyWhatIsMissing)
{
    // Version 3 equals the cached one and version 2 is lower. Neither may replace the cache.
    for (int version : {3, 2})
    {
        SCOPED_TRACE(version);
        std::filesystem::remove_all(mFolder);
        ServeDescriptor(3, TwoApps());
        ServeMedia(2);
        // The first game is destroyed before the files are touched, so the second launch starts
        // from what is on disk.
        Launch().reset();
        std::filesystem::remove(mFolder / "CPIcon_1.png");
        // The server would send the same bytes again, so comparing contents could not reveal a
        // needless download. The write time does.
        const auto videoTime = std::filesystem::last_write_time(mFolder / "CPVideo_0.mp4");
        // This descriptor names paths that the cached one does not have. A request for /i9.png
        // would mean that the rejected descriptor was used to fill the gap.
        ServeDescriptor(version, {{"Other", "com.other.gamma", "/v9.mp4", "/i9.png", "/p9.png"}});
        auto g = Launch();
        EXPECT_TRUE(Logged("SelfCrossPromo: Downloaded version is not new."));
        EXPECT_EQ(CachedText("GeneralCrossPromotion.json"), DescriptorText(3, TwoApps()));
        EXPECT_EQ(std::filesystem::last_write_time(mFolder / "CPVideo_0.mp4"), videoTime);
        const std::vector<std::string> urls = Requested(*g);
        // The whole list is compared, in order: the descriptor first, then the one deleted icon,
        // taken from the address in the cached descriptor. Any further request fails the test.
        EXPECT_EQ(urls, (std::vector<std::string>{server.Url("/descriptor.json"), server.Url("/i1.png")}));
        EXPECT_TRUE(Cached("CPIcon_1.png"));
    }
}

TEST_F(CrossPromoTest, AHigherVersionDeletesEveryOldPositionAndForcesTheNewMedia)
{
    ServeDescriptor(3, TwoApps());
    ServeMedia(2);
    Launch().reset();
    // The address stays /v0.mp4 and only the content changes, so a download skipped because
    // CPVideo_0.mp4 already exists would leave the old bytes behind.
    Serve("/v0.mp4", {200, Mp4({10, 200, 10, 255})});
    // The new list has one app with only a video. Position 0 therefore loses its icon and promo,
    // and position 1, which is no longer in the list, loses both of its files.
    ServeDescriptor(4.0, {{"Gamma", "com.other.gamma", "/v0.mp4", "-", "-"}});
    auto g = Launch();
    EXPECT_FALSE(Logged("First time file load"));
    EXPECT_EQ(CachedText("GeneralCrossPromotion.json"),
              DescriptorText(4.0, {{"Gamma", "com.other.gamma", "/v0.mp4", "-", "-"}}));
    EXPECT_EQ(CachedText("CPVideo_0.mp4"), Mp4({10, 200, 10, 255}))
        << "replaced although a file of that name existed";
    for (const char* file : {"CPIcon_0.png", "CPPromo_0.png", "CPIcon_1.png", "CPPromo_1.png"})
        EXPECT_FALSE(Cached(file)) << file;
}

TEST_F(CrossPromoTest, AnAppWithoutAVideoIsShownByItsIcon)
{
    // The addresses end in 1, but the app stands first in the list, so /i1.png is cached as
    // CPIcon_0.png. The "-" means that there is no video to fetch.
    ServeDescriptor(1, {{"Beta", "com.other.beta", "-", "/i1.png", "/p1.png"}});
    ServeMedia(2);
    auto g = Launch();
    EXPECT_FALSE(Cached("CPVideo_0.mp4"));
    EXPECT_EQ(g->Get<eng::ui::RawImage>(kHomeImage)->textureName(), "CPIcon_0.png");
    EXPECT_EQ(g->Get<eng::ui::Text>(kHomeTitle)->text(), "Beta");
}

// Nothing to promote: both surfaces keep what they show, however often they are filled.
TEST_F(CrossPromoTest, AListOfOnlyThisGameOrNoAppsLeavesTheSurfacesUnchanged)
{
    // None of these lists holds an app that may be promoted: the game's own id, an id built from
    // path parts, or no entry at all. The first two offer all three media, so missing media cannot
    // be the reason why the surfaces stay unchanged.
    const std::vector<std::pair<const char*, std::vector<App>>> cases = {
        {"only this game", {{"Motorbike Missions", "com.studio.motorbike", "/v0.mp4", "/i0.png", "/p0.png"}}},
        {"an id that is no package name", {{"Evil", "../../evil", "/v0.mp4", "/i0.png", "/p0.png"}}},
        {"empty list", {}},
    };
    for (const auto& [name, apps] : cases)
    {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(mFolder);
        ServeDescriptor(1, apps);
        ServeMedia(1);
        auto g = Launch();
        // The title found after the start is the reference for the later fills. Both kinds of
        // LoadHomeCP call and the full update must leave it as it is.
        const std::string homeTitle = g->Get<eng::ui::Text>(kHomeTitle)->text();
        // The empty list has no apps[0] to read, so it is tested for first and "-" takes the place
        // of the title.
        EXPECT_NE(homeTitle, apps.empty() ? "-" : apps[0].title);
        Promotion().LoadHomeCP(true);
        Promotion().LoadHomeCP(false);
        Promotion().UpdateHomeScreen();
        EXPECT_EQ(g->Get<eng::ui::Text>(kHomeTitle)->text(), homeTitle);
        Promotion().ShowLoadingCrossPromotion();
        const std::string loadingTitle =
            g->Get<eng::ui::Text>("/Canvas/LoadingWindow/CrossPromotion/Title")->text();
        EXPECT_NE(loadingTitle, apps.empty() ? "-" : apps[0].title);
        Promotion().ShowLoadingCrossPromotion();
        EXPECT_EQ(g->Get<eng::ui::Text>("/Canvas/LoadingWindow/CrossPromotion/Title")->text(), loadingTitle);
    }
}

// A medium that fails is not cached, so the next start fetches it again.
TEST_F(CrossPromoTest, AFailedOrCutMediumIsFetchedAgainAtTheNextStart)
{
    // The first member serves twice: it names the case in the trace and is the text expected in
    // the log behind "WWW error: ".
    const std::vector<std::pair<const char*, Route>> failures = {
        {"HTTP status 404", {404, "gone"}},
        {"short body", {200, Png(64, 64, {200, 10, 10, 255}), "image/png", 0, true}},
    };
    for (const auto& [fragment, route] : failures)
    {
        SCOPED_TRACE(fragment);
        std::filesystem::remove_all(mFolder);
        ServeDescriptor(1, TwoApps());
        ServeMedia(2);
        // This has to come after ServeMedia, whose working route for /i0.png it replaces. Only the
        // icon at position 0 fails, and CPIcon_1.png must still arrive.
        Serve("/i0.png", route);
        Launch().reset();
        EXPECT_TRUE(Logged(std::string("SelfCrossPromo - DownloadIcons: WWW error: ") + fragment));
        EXPECT_TRUE(Logged("SelfCrossPromo: Failded to load image"));
        EXPECT_FALSE(Cached("CPIcon_0.png"));
        EXPECT_TRUE(Cached("CPIcon_1.png"));
        // The working routes are put back, so the second start can succeed. It should ask for the
        // missing icon exactly once.
        ServeMedia(2);
        auto g = Launch();
        EXPECT_EQ(CountOf(Requested(*g), server.Url("/i0.png")), 1);
        // The cut answer was the beginning of a 64 by 64 picture. Comparing with the complete 16
        // by 16 one shows that nothing of it was kept.
        EXPECT_EQ(CachedText("CPIcon_0.png"), Png(16, 16, {30, 60, 30, 255}));
    }
}

TEST_F(CrossPromoTest, ACorruptCachedDescriptorMakesTheNextDownloadAFirstLoad)
{
    // The broken text claims version 3 while the server offers 1. If that number were believed,
    // the download would count as older and be dropped; because the text does not parse, version 1
    // is accepted as a first load.
    Cache("GeneralCrossPromotion.json", "{\"Version\": 3, \"AppsList-Android\": [");
    ServeDescriptor(1, TwoApps());
    ServeMedia(2);
    auto g = Launch();
    EXPECT_TRUE(Logged("SelfCrossPromo: Json parse error"));
    EXPECT_TRUE(Logged("SelfCrossPromo: First time file load"));
    EXPECT_EQ(CachedText("GeneralCrossPromotion.json"), DescriptorText(1, TwoApps()));
    EXPECT_TRUE(Cached("CPIcon_0.png"));
}

// A descriptor that does not arrive whole and valid caches nothing and refreshes no surface.
TEST_F(CrossPromoTest, ADescriptorThatFailsCachesNothing)
{
    struct Case
    {
        const char* name;
        Route route;
        std::function<void(eng::Settings&)> configure;
        const char* logged;
    };
    // Each case stops at a different check. The slow answer outlasts the 0.3 s limit. The huge one
    // is 4096 spaces plus "{}", 4098 bytes against a cap of 1024; since spaces are valid JSON,
    // only its size can be the reason. The cut one breaks off during the transfer, and the last
    // arrives whole as well-formed JSON but is refused when read as a descriptor.
    const std::vector<Case> cases = {
        {"server error", {500, "oops"}, {}, "DownloadJsonDescriptor: WWW error: HTTP status 500"},
        {"slow server",
         {200, "{}", "application/json", 1500},
         [](eng::Settings& s) { s.Set("/net/timeoutSeconds", 0.3); },
         "DownloadJsonDescriptor: WWW error: timed out"},
        {"huge response",
         {200, std::string(4096, ' ') + "{}", "application/json"},
         [](eng::Settings& s) { s.Set("/crossPromotion/maxDescriptorBytes", 1024); },
         "DownloadJsonDescriptor: WWW error: response larger than the size cap of 1024 bytes"},
        {"cut half-way",
         {200, std::string(4000, ' ') + "{}", "application/json", 0, true},
         {},
         "DownloadJsonDescriptor: WWW error: short body"},
        {"not a descriptor",
         {200, "{\"Version\": 3.5, \"AppsList-Android\": []}", "application/json"},
         {},
         "SelfCrossPromo: Error parsing downloaded descriptor file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder);
        Serve("/descriptor.json", c.route);
        auto g = Launch(c.configure);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_FALSE(Cached("GeneralCrossPromotion.json"));
        EXPECT_EQ(g->Get<eng::ui::RawImage>(kHomeImage)->textureName(), "CrossPromoAccountIcon")
            << "the tile keeps the account page it started with";
    }
}

// Every scene with a loading window asks for the descriptor: an offline source is told of once,
// the later scenes keep quiet (and keep the account page), and a success makes the next failure
// told again.
TEST_F(CrossPromoTest, AnOfflineSourceIsLoggedOnceNotAtEveryScene)
{
    const std::string kFailure = "DownloadJsonDescriptor: WWW error: ";
    // Counts the failure lines logged after the given line number, so a mark taken before a step
    // limits the count to what that step added.
    auto failures = [&](uint64_t after)
    {
        int count = 0;
        for (const eng::LogLine& line : eng::Log::LinesAfter(after))
            count += line.text.find(kFailure) != std::string::npos;
        return count;
    };
    struct Case
    {
        const char* name;
        std::function<void(eng::Settings&)> configure;
    };
    // Nothing listening on the address, and a server that answers with an error.
    const std::string closed = "http://127.0.0.1:1/descriptor.json";
    // A refused connection never gets an answer, while the second case receives status 500. Both
    // must be logged in the same sparing way. The first lambda holds a reference to the address
    // string, which therefore has to outlive this table.
    const Case cases[] = {
        {"refused", [&](eng::Settings& s) { s.Set("/crossPromotion/accounts/0/configFileUrl", closed); }},
        {"server error", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder);
        Serve("/descriptor.json", {500, "down"});
        auto g = Launch(c.configure);
        // The launch has already asked once, and that attempt is the one that gets logged. The
        // second case expects 1 as well, although the first has logged its own line, so the mark
        // has to move on between them.
        EXPECT_EQ(failures(mMark), 1);
        const uint64_t afterFirst = eng::Log::LastNumber();
        for (std::string_view scene : {"Level Selection", "Main Menu"})
        {
            g->Open(scene);
            g->Advance(0.5f);
        }
        // One request comes from the launch and one from each of the two scenes, three in all.
        // This shows that the silence checked below comes from the logging and not from a source
        // that is no longer asked.
        const std::vector<std::string> asked = Requested(*g);
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                                [](const std::string& url) { return url.ends_with("/descriptor.json"); }),
                  3)
            << "each scene asks again";
        EXPECT_EQ(failures(afterFirst), 0) << "the later scenes log nothing new";
        EXPECT_FALSE(eng::Log::Contains("SelfCrossPromo", afterFirst));
        EXPECT_EQ(g->Get<eng::ui::RawImage>(kHomeImage)->textureName(), "CrossPromoAccountIcon");
    }
    // Back online the descriptor arrives; failing again, it is told of once more.
    std::filesystem::remove_all(mFolder);
    Serve("/descriptor.json", {500, "down"});
    auto g = Launch();
    // The launch above has used up its one failure line. The route now works, and the next scene
    // load must succeed, because only a success lets the following failure be logged again.
    ServeDescriptor(1, TwoApps());
    ServeMedia(2);
    uint64_t mark = eng::Log::LastNumber();
    g->Open("Level Selection");
    g->Advance(0.5f);
    EXPECT_TRUE(eng::Log::Contains("SelfCrossPromo: Descriptor downloaded", mark));
    Serve("/descriptor.json", {500, "down"});
    // A new mark is needed so that the failure of the launch, logged before the success, is not
    // counted.
    mark = eng::Log::LastNumber();
    g->Open("Main Menu");
    g->Advance(0.5f);
    EXPECT_EQ(failures(mark), 1);
}

TEST_F(CrossPromoTest, ARedirectIsFollowedOnlyToAnotherWebAddress)
{
    Serve("/moved", {302, "", "text/plain", 0, false, server.Url("/descriptor.json")});
    // The redirect leads to the same path but with ftp instead of http, so the scheme is the
    // reason for the refusal.
    Serve("/elsewhere", {302, "", "text/plain", 0, false, "ftp://127.0.0.1/descriptor.json"});
    ServeDescriptor(1, TwoApps());
    ServeMedia(2);
    {
        // The inner block destroys the first game before the second is launched. Since the refused
        // redirect cached nothing, the descriptor found afterwards must come from the second
        // launch.
        auto g = Launch([this](eng::Settings& s)
                        { s.Set("/crossPromotion/accounts/0/configFileUrl", server.Url("/elsewhere")); });
        EXPECT_TRUE(
            Logged("DownloadJsonDescriptor: WWW error: redirect refused: ftp://127.0.0.1/descriptor.json"));
        EXPECT_FALSE(Cached("GeneralCrossPromotion.json"));
    }
    auto g = Launch([this](eng::Settings& s)
                    { s.Set("/crossPromotion/accounts/0/configFileUrl", server.Url("/moved")); });
    EXPECT_TRUE(Cached("GeneralCrossPromotion.json"));
    const auto& records = g->runtime.Service<eng::HttpClient>().records();
    ASSERT_FALSE(records.empty());
    // The followed address is noted inside the record of the request that was redirected.
    EXPECT_EQ(records[0].redirects, std::vector<std::string>{server.Url("/descriptor.json")});
}

TEST_F(CrossPromoTest, WithoutADescriptorAddressTheTileIsHiddenAndNothingIsAsked)
{
    // The descriptor is served although the game is given no address for it. An empty request list
    // then shows that nothing was asked, not that an attempt failed.
    ServeDescriptor(1, TwoApps());
    auto g = Launch([](eng::Settings& s) { s.Set("/crossPromotion/accounts/0/configFileUrl", ""); });
    EXPECT_TRUE(Logged("No or invalid cross promotion link, disabling cross promotions."));
    EXPECT_FALSE(g->Object("/Canvas/Menu/HomeTileSlot/HomeCrossPromotion")->activeSelf());
    EXPECT_TRUE(Requested(*g).empty());
}

} // namespace
