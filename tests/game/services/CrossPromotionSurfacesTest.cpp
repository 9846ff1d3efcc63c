/*
 * Launches the game over a prepared media cache and checks what the home tile and the loading
 * window's promotion show, and where the tile's button leads. Most of the setup happens before the
 * launch: descriptor and media are written into mFolder and the server is given its answer,
 * because the start reads both. The surfaces are then read back through their scene paths as
 * texture names and title texts. Each case of the table empties the folder first, since all of
 * them share it.
 */
#include "game/services/CrossPromoFixture.h"
#include "platform/device/OpenAddress.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace
{

using namespace promotest;

const char* kHome = "/Canvas/Menu/HomeTileSlot/HomeCrossPromotion";
const char* kLoading = "/Canvas/LoadingWindow/CrossPromotion";

std::string TextureAt(Game& g, const std::string& path)
{
    return g.Get<eng::ui::RawImage>(path)->textureName();
}

// Which media are in the cache decides what each surface shows. The descriptor names no media
// ("-"), so nothing is downloaded and the cache is exactly what the case put there.
TEST_F(CrossPromoTest, EachSurfaceShowsWhatTheCacheHolds)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::string homeImage, loadingImage, loadingIcon, loadingTitle;
    };
    // A playing video shows up as a texture named "video:" plus the full path of the file, while
    // an image shows only its file name, so this expectation has to be built from mFolder.
    const std::string video = "video:" + (mFolder / "CPVideo_0.mp4").string();
    const std::vector<Case> cases = {
        {"video, icon and promo",
         {"CPVideo_0.mp4", "CPIcon_0.png", "CPPromo_0.png"},
         video,
         video,
         "CPIcon_0.png",
         "Alpha"},
        {"icon and promo",
         {"CPIcon_0.png", "CPPromo_0.png"},
         "CPIcon_0.png",
         "CPPromo_0.png",
         "CPIcon_0.png",
         "Alpha"},
        {"a video that cannot play",
         {"bad:CPVideo_0.mp4", "CPIcon_0.png", "CPPromo_0.png"},
         "CPIcon_0.png",
         "CPPromo_0.png",
         "CPIcon_0.png",
         "Alpha"},
        {"icon alone", {"CPIcon_0.png"}, "CPIcon_0.png", "", "", ""},
        {"promo alone", {"CPPromo_0.png"}, "CrossPromoAccountIcon", "", "", ""},
        {"nothing",
         {},
         "CrossPromoAccountIcon",
         "CrossPromoAccountPromo",
         "CrossPromoAccountIcon",
         "Studio Account 1"},
    };
    const std::vector<App> apps = {{"Alpha", "com.other.alpha"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder);
        // The cached and the served version are both 1, so the download is not newer and the media
        // placed below stay. A higher served version would delete them before the surfaces are
        // read.
        Cache("GeneralCrossPromotion.json", DescriptorText(1, apps));
        for (const std::string& file : c.files)
        {
            // The "bad:" prefix belongs to this table only: substr(4) cuts it off, so
            // "bad:CPVideo_0.mp4" is written as CPVideo_0.mp4 with playlist text inside. It has to
            // be tested before ".mp4", which the same name also ends with.
            if (file.starts_with("bad:"))
                Cache(file.substr(4), "ffconcat version 1.0\nfile '/etc/hostname'\n");
            else if (file.ends_with(".mp4"))
                Cache(file, Mp4({200, 30, 30, 255}));
            else
                Cache(file, Png(16, 16, {30, 200, 30, 255}));
        }
        ServeDescriptor(1, apps);
        auto g = Launch();
        EXPECT_EQ(TextureAt(*g, std::string(kHome) + "/Image"), c.homeImage);
        Promotion().ShowLoadingCrossPromotion();
        EXPECT_EQ(TextureAt(*g, std::string(kLoading) + "/Image"), c.loadingImage);
        EXPECT_EQ(TextureAt(*g, std::string(kLoading) + "/Icon"), c.loadingIcon);
        EXPECT_EQ(g->Get<eng::ui::Text>(std::string(kLoading) + "/Title")->text(), c.loadingTitle);
        EXPECT_TRUE(g->Object(kLoading)->activeSelf());
    }
}

TEST_F(CrossPromoTest, TheAccountFallbackNeedsItsArtwork)
{
    // With no app in the list, only the studio's own account page is left to show.
    ServeDescriptor(1, {});
    auto g = Launch();
    Promotion().AccountPromoImage = "";
    Promotion().ShowLoadingCrossPromotion();
    EXPECT_TRUE(Logged("Null Reference: Account promo image is not assigned"));
    EXPECT_FALSE(g->Object(kLoading)->activeSelf());
    Promotion().AccountIcon = "";
    Promotion().UpdateHomeScreen();
    EXPECT_TRUE(
        Logged("Null Reference: Account icon is not assigned, assign a account icon in CrossPromotion "
               "component. Home cross Promotion will not load now."));
    EXPECT_FALSE(g->Object(kHome)->activeSelf());
}

// After the tile has been filled again, its button opens only the page of what it shows now.
TEST_F(CrossPromoTest, TheButtonsActionIsReplacedOnEachFill)
{
    const std::vector<App> apps = {{"Alpha", "com.other.alpha"}, {"Beta", "com.other.beta"}};
    Cache("GeneralCrossPromotion.json", DescriptorText(1, apps));
    Cache("CPIcon_0.png", Png(16, 16, {30, 200, 30, 255}));
    Cache("CPIcon_1.png", Png(16, 16, {200, 30, 30, 255}));
    ServeDescriptor(1, apps);
    auto g = Launch();
    auto* title = g->Get<eng::ui::Text>(std::string(kHome) + "/Title");
    const std::string first = title->text();
    ASSERT_TRUE(first == "Alpha" || first == "Beta") << first;
    // The pick is random and may repeat, so the tile is refilled until the other app comes up. The
    // limit of 64 ends the loop if it never does, and the assertion below then reports it.
    for (int i = 0; i < 64 && title->text() == first; ++i)
        Promotion().LoadHomeCP(false);
    ASSERT_NE(title->text(), first) << "the random pick never changed the app";
    const std::string shownId = title->text() == "Alpha" ? "com.other.alpha" : "com.other.beta";
    auto& opener = g->runtime.Service<eng::OpenAddress>();
    // Only attempts made by this tap count. An action left over from an earlier fill would open a
    // second page, so exactly one more attempt shows that each refill replaced the action instead
    // of adding to it.
    const size_t before = opener.attempts().size();
    g->Tap(std::string(kHome) + "/Play");
    ASSERT_EQ(opener.attempts().size(), before + 1);
    EXPECT_EQ(opener.attempts().back().address, "market://details?id=" + shownId);
}

} // namespace
