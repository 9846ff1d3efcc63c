/*
 * Lets tests launch the whole game against a local HTTP server whose answers they choose. A test
 * registers routes with Serve or its helpers, and Launch points the game's settings at the
 * descriptor route, opens the main menu and gives the downloads time. Requests arrive at Answer,
 * which looks the path up in the route table at that moment, so a test can change an answer
 * between launches. The launches of one test share a data folder, so files cached by one are there
 * for the next. Afterwards the test inspects that folder, the log since the launch and the list of
 * requested addresses.
 */
#pragma once

#include "game/GameTestSupport.h"
#include "platform/media/VideoEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackServer.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Image.h"
#include "platform/storage/DataFolder.h"
#include "profile/ProfileKeys.h"
#include "services/CrossPromotion.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace promotest
{

using gametest::Game;
using Json = nlohmann::json;

// What the loopback server answers on one path.
struct Route
{
    // Not explicit, so that a braced list such as {200, bytes} can be passed straight to Serve.
    // The defaults describe a plain, immediate and complete answer.
    Route(int status_ = 200, std::string body_ = "", std::string type_ = "application/octet-stream",
          int delayMs_ = 0, bool cutHalfWay_ = false, std::string location_ = "")
        : status(status_), body(std::move(body_)), type(std::move(type_)), delayMs(delayMs_),
          cutHalfWay(cutHalfWay_), location(std::move(location_))
    {
    }
    int status;
    std::string body;
    std::string type;
    int delayMs;
    bool cutHalfWay;      // announces the whole length, sends half and closes
    std::string location; // a redirect's target
};

// Reads in binary mode so that the bytes stay unchanged. A file that can't be opened gives an
// empty string, just as an empty file does; use Cached to tell the two apart.
inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG of one colour, as bytes.
inline std::string Png(int width, int height, eng::Image::Rgba colour)
{
    eng::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, colour);
    // SavePng writes to a path, so the bytes take a detour through a temporary file. The process
    // id keeps test processes running at the same time from overwriting each other's file.
    const auto file =
        std::filesystem::temp_directory_path() / ("promo-png-" + std::to_string(::getpid()) + ".png");
    image.SavePng(file.string());
    std::string bytes = ReadAll(file);
    std::filesystem::remove(file);
    return bytes;
}

// A one-second MPEG-4 clip of one colour, as bytes.
inline std::string Mp4(eng::Image::Rgba colour)
{
    const auto file =
        std::filesystem::temp_directory_path() / ("promo-mp4-" + std::to_string(::getpid()) + ".mp4");
    std::string error;
    // Ten frames at ten per second make the one second. The callback ignores the frame number, so
    // all frames look the same.
    eng::WriteMpeg4Video(
        file.string(), 64, 48, 10, 10,
        [colour](int, eng::Image& frame)
        {
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    frame.Set(x, y, colour);
        },
        error);
    std::string bytes = ReadAll(file);
    std::filesystem::remove(file);
    return bytes;
}

// The source of one descriptor entry. DescriptorText turns the three media paths into full
// addresses on the loopback server.
struct App
{
    std::string title;
    std::string id;
    std::string video = "-"; // server paths, "-" for none
    std::string icon = "-";
    std::string promo = "-";
};

// The loopback server, a data folder shared by the launches of one test, and launches of the
// whole game in automation (each frame waits for the requests in flight).
class CrossPromoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep tests from sharing a cache. Whatever an earlier run
        // left under this name is deleted, so the first launch starts without cached files.
        mFolder = std::filesystem::temp_directory_path() /
                  ("crosspromo-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mFolder);
        // One handler takes every GET path and consults mRoutes per request, so routes may be
        // added or replaced while the server runs.
        server.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response)
                            { Answer(request, response); });
        // Each connection serves one request and is then closed, so a later request can't reuse a
        // connection from an earlier one.
        server.server().set_keep_alive_max_count(1);
        server.Start();
    }
    void TearDown() override
    {
        // The server stops first, because its handler uses this fixture's mutex and routes.
        server.Stop();
        std::filesystem::remove_all(mFolder);
    }

    // Replaces any earlier route for the same path. The lock is needed because the server's
    // threads read the map while the test runs.
    void Serve(const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRoutes[path] = std::move(route);
    }
    // The standard media under /v0.mp4, /i0.png, /p0.png, /i1.png, ...
    void ServeMedia(int apps)
    {
        for (int i = 0; i < apps; ++i)
        {
            // Gives each app its own shade: 60 for app 0, 120 for app 1, 240 for app 3. App 4
            // would reach 300, which wraps to 44 in a byte. Video, icon and promo image carry the
            // shade in red, green and blue, so they can be told apart as well.
            const uint8_t shade = static_cast<uint8_t>(60 + 60 * i);
            Serve("/v" + std::to_string(i) + ".mp4", {200, Mp4({shade, 30, 30, 255})});
            Serve("/i" + std::to_string(i) + ".png", {200, Png(16, 16, {30, shade, 30, 255})});
            Serve("/p" + std::to_string(i) + ".png", {200, Png(32, 18, {30, 30, shade, 255})});
        }
    }
    // The version is a Json value rather than an int, so a test can also write a descriptor whose
    // version has the wrong type.
    std::string DescriptorText(Json version, const std::vector<App>& apps) const
    {
        Json list = Json::array();
        for (const App& app : apps)
        {
            // The "-" that stands for no medium must stay as it is; prefixing the server address
            // would turn it into something to download.
            auto address = [this](const std::string& path) { return path == "-" ? path : server.Url(path); };
            list.push_back({{"AppTitle", app.title},
                            {"VideoURL", address(app.video)},
                            {"IconURL", address(app.icon)},
                            {"LoadingImageURL", address(app.promo)},
                            {"Id", app.id},
                            {"AccountName", "Publisher " + app.title}});
        }
        return Json{{"Version", version}, {"AppsList-Android", list}}.dump();
    }
    void ServeDescriptor(Json version, const std::vector<App>& apps)
    {
        Serve("/descriptor.json", {200, DescriptorText(std::move(version), apps), "application/json"});
    }
    static std::vector<App> TwoApps()
    {
        return {{"Alpha", "com.other.alpha", "/v0.mp4", "/i0.png", "/p0.png"},
                {"Beta", "com.other.beta", "-", "/i1.png", "/p1.png"}};
    }

    // Launches the game at the main menu and lets the downloads finish.
    std::unique_ptr<Game> Launch(const std::function<void(eng::Settings&)>& configure = {})
    {
        eng::RuntimeOptions options;
        options.dataDir = mFolder;
        options.automation = true;
        auto game = std::make_unique<Game>(options);
        eng::Settings& settings = game->runtime.settings();
        // Set before the scene opens, so the game starts with this address. The configure callback
        // runs afterwards and can therefore override it.
        settings.Set("/crossPromotion/accounts/0/configFileUrl", server.Url("/descriptor.json"));
        if (configure) configure(settings);
        // Taken anew for each launch, so Logged ignores messages from previous launches in the
        // same test.
        mMark = eng::Log::LastNumber();
        // A language chosen, so the chooser stays closed; the calendar is closed by hand.
        eng::PlayerPrefs::SetInt(game::kIsLanguageSelected, 1);
        game->Open("Main Menu");
        game->Advance(0.5f);
        // The window may be missing or already hidden, for example on a later launch, so Close is
        // tapped only when it is really showing.
        if (eng::GameObject* calendar = game->Object("/Canvas/DailyRewardsWindow");
            calendar != nullptr && calendar->activeInHierarchy())
        {
            game->Tap("/Canvas/DailyRewardsWindow/Panel/Close");
            game->Advance(0.1f);
        }
        return game;
    }

    bool Cached(const std::string& name) const { return std::filesystem::exists(mFolder / name); }
    std::string CachedText(const std::string& name) const { return ReadAll(mFolder / name); }
    // Puts a file into the data folder directly, so a test can prepare what the next launch finds
    // there.
    void Cache(const std::string& name, const std::string& bytes)
    {
        eng::DataFolder(mFolder).WriteText(name, bytes);
    }
    bool Logged(const std::string& fragment) const { return eng::Log::Contains(fragment, mMark); }
    // Addresses the run asked for, in order.
    static std::vector<std::string> Requested(Game& g)
    {
        std::vector<std::string> urls;
        for (const eng::HttpRecord& r : g.runtime.Service<eng::HttpClient>().records())
            urls.push_back(r.url);
        return urls;
    }
    // Dereferences the instance without a check, so call it only while a launched game with a
    // CrossPromotion is alive.
    static game::CrossPromotion& Promotion() { return *game::CrossPromotion::instance.Get(); }

    nettest::LoopbackServer server;
    std::filesystem::path mFolder;
    uint64_t mMark = 0;

private:
    // Copies the route under the lock, then waits and answers without it, so a delayed path
    // doesn't block Serve or other requests. A path with no route gets a 404.
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        Route route;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto found = mRoutes.find(request.path);
            if (found == mRoutes.end())
            {
                response.status = 404;
                return;
            }
            route = found->second;
        }
        if (route.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.delayMs));
        response.status = route.status;
        if (!route.location.empty()) response.set_header("Location", route.location);
        if (!route.cutHalfWay)
        {
            response.set_content(route.body, route.type);
            return;
        }
        // The provider runs after this function has returned and the local route is gone, so the
        // lambda shares ownership of the bytes.
        auto body = std::make_shared<std::string>(route.body);
        response.set_content_provider(body->size(), route.type,
                                      [body](size_t offset, size_t, httplib::DataSink& sink)
                                      {
                                          // For a body of 100 bytes, the header announces 100. The
                                          // first call, at offset 0, sends 50; the next, at offset
                                          // 50, returns false and ends the transfer early.
                                          if (offset >= body->size() / 2)
                                              return false; // the connection drops
                                          sink.write(body->data(), body->size() / 2);
                                          return true;
                                      });
    }

    // Guards mRoutes, which the test's thread writes and the server's threads read.
    std::mutex mMutex;
    std::map<std::string, Route> mRoutes;
};

} // namespace promotest
