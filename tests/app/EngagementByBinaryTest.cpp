// The engagement services through the real binary: the promotion fetched from a loopback server
// named by a settings file, the reminders of a first launch, the virtual wall clock moved past
// them, and the requests listed by the driver.

#include "app/GameProcess.h"
#include "game/services/CrossPromoFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

using Json = nlohmann::json;
using EngagementByBinary = promotest::CrossPromoTest;
using promotest::ReadAll;

// The fixture supplies the loopback server and the folder, and the game runs as a separate process
// that reaches the server through the address written into its settings.
TEST_F(EngagementByBinary, PromotionRemindersClockAndRequests)
{
    ServeDescriptor(1, {{"Alpha", "com.other.alpha", "/v0.mp4", "/i0.png", "/p0.png"}});
    ServeMedia(1);
    // 2000 bytes against the image cap of 1024 set below, so this download has to be refused.
    Serve("/p0.png", {200, std::string(2000, 'x'), "image/png"});
    // Starts from the project's own settings and replaces just the keys the test depends on, so
    // the rest of the configuration is the real one.
    Json settings = Json::parse(ReadAll(std::filesystem::path(MB_SOURCE_DIR) / "config/settings.json"));
    // The selected store and the account whose address is replaced below carry the same number, 3.
    // Changing one without the other would leave the game reading a different account's address.
    settings["crossPromotion"]["selectGameStore"] = 3;
    settings["crossPromotion"]["accounts"][3]["configFileUrl"] = server.Url("/descriptor.json");
    settings["crossPromotion"]["maxDescriptorBytes"] = 4096;
    settings["crossPromotion"]["maxImageBytes"] = 1024; // the promo picture is larger
    // 1 << 20 is 1048576 bytes, which leaves the video room to pass while the picture fails.
    settings["crossPromotion"]["maxVideoBytes"] = 1 << 20;
    settings["store"]["appAddress"] = "market://details?id=";
    std::filesystem::create_directories(mFolder);
    // The settings file sits beside the data folder, not inside it, so the game starts with no
    // stored data.
    const auto settingsFile = mFolder / "settings.json";
    std::ofstream(settingsFile) << settings.dump(2);

    const std::string home = "Canvas/Menu/HomeTileSlot/HomeCrossPromotion";
    const std::vector<Json> commands = {
        {{"cmd", "advance"}, {"seconds", 1}},
        {{"cmd", "tap"}, {"object", "Canvas/PrivacyPanel/Accept"}},
        {{"cmd", "advance"}, {"seconds", 7}},
        {{"cmd", "requests"}},
        {{"cmd", "get"}, {"component", "RawImage"}, {"path", home + "/Image"}, {"field", "texture"}},
        {{"cmd", "get"}, {"component", "VideoPlayer"}, {"path", home + "/HomeVideoPlayer"}, {"field", "url"}},
        {{"cmd", "get"},
         {"component", "VideoPlayer"},
         {"path", home + "/HomeVideoPlayer"},
         {"field", "isPrepared"}},
        {{"cmd", "get"},
         {"component", "VideoPlayer"},
         {"path", home + "/HomeVideoPlayer"},
         {"field", "isPlaying"}},
        {{"cmd", "advance"}, {"seconds", 12}},
        {{"cmd", "notifications"}},
        {{"cmd", "clock"}},
        {{"cmd", "clock"}, {"advanceHours", 48}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "notifications"}},
        // A first start covers the menu with the language chooser and the calendar.
        {{"cmd", "tap"}, {"object", "Canvas/LanguageChooser/Panel/Close"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "tap"}, {"object", "Canvas/DailyRewardsWindow/Panel/Close"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "tap"}, {"object", home + "/Play"}},
        {{"cmd", "advance"}, {"frames", 1}},
        {{"cmd", "opened"}},
    };
    // A negative step and a step given as text: the clock command has to turn both down.
    const std::vector<Json> refused = {
        {{"cmd", "clock"}, {"advanceHours", -1}},
        {{"cmd", "clock"}, {"advanceHours", "inf"}},
    };
    // The refused commands go after the others, so the answer indexes used below stay equal to the
    // positions in the first list.
    std::vector<Json> all = commands;
    all.insert(all.end(), refused.begin(), refused.end());
    apptest::GameRun run =
        apptest::RunGame({"--headless", "--automation", "--settings", settingsFile.string(), "--data-dir",
                          (mFolder / "data").string()},
                         apptest::Commands(all));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.answers.size(), all.size()) << run.out;
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(run.answers[i].value("ok", false), true)
            << commands[i].dump() << " -> " << run.answers[i].dump();
    // The default is true here, so an answer that lacks "ok" fails the check instead of passing as
    // a refusal.
    for (size_t i = commands.size(); i < all.size(); ++i)
        EXPECT_EQ(run.answers[i].value("ok", true), false)
            << all[i].dump() << " -> " << run.answers[i].dump();

    // Requests appear in the order they were made: descriptor, video, promo picture. The
    // descriptor also names /i0.png, and its absence from the list is what the count of 3 shows.
    const Json& requests = run.answers[3]["requests"];
    ASSERT_EQ(requests.size(), 3u) << "a refused promo picture skips its icon in this pass: "
                                   << requests.dump();
    EXPECT_EQ(requests[0]["url"], server.Url("/descriptor.json"));
    EXPECT_EQ(requests[0]["status"], 200);
    EXPECT_EQ(requests[1]["url"], server.Url("/v0.mp4"));
    EXPECT_GT(requests[1]["bytes"].get<int>(), 0);
    EXPECT_EQ(requests[2]["url"], server.Url("/p0.png"));
    EXPECT_NE(requests[2]["error"].get<std::string>().find("size cap of 1024 bytes"), std::string::npos)
        << requests[2].dump();
    // The player is given the downloaded copy in the data folder, not the server's address, and
    // the picture's texture is named after the same file.
    const std::string video = (mFolder / "data" / "CPVideo_0.mp4").string();
    EXPECT_EQ(run.answers[4]["value"], "video:" + video);
    EXPECT_EQ(run.answers[5]["value"], video);
    EXPECT_EQ(run.answers[6]["value"], true);
    EXPECT_EQ(run.answers[7]["value"], true);
    // Twenty seconds into the first launch all seven reminders are still waiting. The 48-hour step
    // and one frame later move them all from the scheduled list to the shown one: 7 and 0 become 0
    // and 7.
    EXPECT_EQ(run.answers[9]["scheduled"].size(), 7u);
    EXPECT_EQ(run.answers[9]["shown"].size(), 0u);
    // The two clock commands stand next to each other with no advance between, so the difference
    // is exactly the 48 hours, 172800 seconds.
    EXPECT_EQ(run.answers[11]["unix"].get<int64_t>() - run.answers[10]["unix"].get<int64_t>(), 48 * 3600);
    EXPECT_EQ(run.answers[13]["scheduled"].size(), 0u);
    EXPECT_EQ(run.answers[13]["shown"].size(), 7u);
    const Json& opened = run.answers[20]["opened"];
    ASSERT_FALSE(opened.empty());
    // The address is the configured store prefix with the promoted game's package id appended. The
    // last entry is taken because the tap on the tile is the last action before the list is read.
    EXPECT_EQ(opened.back()["address"], "market://details?id=com.other.alpha");
}

} // namespace
