#include "AdsTestSupport.h"

#include "ads/AdIds.h"
#include "ads/AdmobController.h"
#include "ads/OnRewardedComplete.h"
#include "ads/VideoAdsController.h"
#include "analytics/UAnalytical.h"
#include "platform/engine/Registry.h"
#include "scenes/AdTestScenes.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace
{

using adstest::HasLine;
using adstest::kFrame;

// The ad test scene whose ads object lacks some components: they are destroyed as soon as it is
// built, before anything starts, as a scene that forgot them would leave it.
adstest::AdsWorld WorldWithout(std::vector<const std::type_info*> removed)
{
    return adstest::AdsWorld(
        [removed](eng::Runtime& runtime)
        {
            runtime.scenes().AddToBuild("Stripped",
                                        [removed](eng::SceneBuild& build)
                                        {
                                            game::BuildAdTestScene(build);
                                            eng::GameObject* ads = nullptr;
                                            for (eng::GameObject* root : build.scene().roots())
                                                if (root->name() == "AdsManager") ads = root;
                                            ASSERT_NE(ads, nullptr);
                                            for (eng::Component* c : ads->GetComponents<eng::Component>())
                                                for (const std::type_info* type : removed)
                                                    if (typeid(*c) == *type) eng::Destroy(c);
                                        });
        });
}

// AdMob whose set-up found no ids made none of its SDK objects: each request misses like a
// network with nothing ready, so the rotation asks the next network.
TEST(MissingAdapters, AdmobWithoutIdsMissesAndTheRotationGoesOn)
{
    uint64_t before = eng::Log::LastNumber();
    adstest::AdsWorld world = WorldWithout({&typeid(game::AdIds)});
    EXPECT_TRUE(eng::Log::Contains("no AdIds in the scene; AdMob is not set up", before));
    EXPECT_TRUE(eng::Log::Contains("no AdIds in the scene; ironSource is not set up", before));
    EXPECT_TRUE(eng::Log::Contains("VideoAdsController: no AdIds in the scene", before));
    EXPECT_FALSE(eng::Log::Contains(".Start on ", before)) << "no start-up stopped on a null reference";
    game::AdsLoader& loader = *world.loader();
    game::AdmobController& admob = *game::AdmobController::instance;
    ASSERT_EQ(admob.interstitial, nullptr);

    world.ReadyOnly(eng::AdKind::Interstitial, {"applovin"});
    loader.MainMenu_Ads(); // AdMob first
    EXPECT_TRUE(HasLine(world.DebugLines(), "Admob interstitial not available yet."));
    EXPECT_EQ(world.ShownAfterFrame(), "applovin");
    world.EndAd(eng::AdResult::Finished);

    world.ReadyOnly(eng::AdKind::Rewarded, {"applovin"});
    loader.FreeCash(); // AdMob first
    EXPECT_EQ(world.ShownAfterFrame(), "applovin");
    world.EndAd(eng::AdResult::Finished);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Earning"), 100);

    world.SetRemote("AdsAmount", "1");
    before = eng::Log::LastNumber();
    loader.ShowBanner_Bottom();
    loader.HideBanner();
    loader.DestroyBanners();
    loader.ShowAdmob_Onnly();
    loader.ShowAdmob_Rewarded();
    eng::ClassRegistry& registry = eng::ClassRegistry::Instance();
    for (const char* op : {"RequestInterstitial", "RequestRewardBasedVideo", "ShowBanner_Center"})
        registry.Call(&admob, op, nlohmann::json::array());
    EXPECT_TRUE(eng::Log::Contains("AdMob is not set up; there is no banner", before));
    EXPECT_TRUE(eng::Log::Contains("Ad not available", before));
    EXPECT_FALSE(world.overlay().banner().visible);
}

// A set-up that the SDK broke half-way leaves what it made working and the rest missing.
TEST(MissingAdapters, AdmobSetUpFailingInTheSdkIsLoggedAndMisses)
{
    uint64_t before = eng::Log::LastNumber();
    adstest::AdsWorld world([](eng::Runtime& runtime)
                            { runtime.Service<eng::AdmobSdk>().FailNextCall("SDK refused to start"); });
    EXPECT_TRUE(eng::Log::Contains("AdmobController: set-up failed", before));
    world.ReadyOnly(eng::AdKind::Interstitial, {"video"});
    world.loader()->MainMenu_Ads();
    EXPECT_EQ(world.ShownAfterFrame(), "video");
}

// A network whose adapter is not in the scene at all counts as not ready too.
TEST(MissingAdapters, APlacementSkipsANetworkWithoutItsAdapter)
{
    adstest::AdsWorld world =
        WorldWithout({&typeid(game::AdmobController), &typeid(game::VideoAdsController)});
    game::AdsLoader& loader = *world.loader();
    uint64_t before = eng::Log::LastNumber();
    world.ReadyOnly(eng::AdKind::Interstitial, {"ironsource"});
    loader.MainMenu_Ads(); // 0 AdMob, 1 AppLovin, 2 video, 3 ironSource
    EXPECT_EQ(world.ShownAfterFrame(), "ironsource");
    world.EndAd(eng::AdResult::Finished);
    EXPECT_TRUE(eng::Log::Contains("AdsLoader: there is no AdMob adapter", before));
    EXPECT_TRUE(eng::Log::Contains("AdsLoader: there is no video network adapter", before));
    EXPECT_FALSE(eng::Log::Contains("MainMenu_Ads: ", before)) << "nothing was thrown";

    world.SetRemote("AdsAmount", "1");
    loader.ShowBanner_Bottom();
    loader.DestroyBanners();
    loader.ShowVideoAds_VideoAd();
    EXPECT_EQ(world.ShownAfterFrame(), "");
}

// Without the reward handler a watched video pays nothing, says so, and leaves the reward due;
// without the analytics recorder an event is logged and dropped. Neither stops the caller.
TEST(MissingAdapters, NoRewardHandlerOrRecorderIsLoggedAndTheRewardStaysDue)
{
    adstest::AdsWorld world = WorldWithout({&typeid(game::OnRewardedComplete), &typeid(game::UAnalytical)});
    uint64_t before = eng::Log::LastNumber();
    for (const char* network : {"admob", "applovin", "video", "ironsource"})
    {
        SCOPED_TRACE(network);
        world.ReadyOnly(eng::AdKind::Rewarded, {network});
        world.runtime.Step(kFrame); // ironSource reports its availability
        world.loader()->FreeCash();
        ASSERT_EQ(world.ShownAfterFrame(), network);
        world.EndAd(eng::AdResult::Finished);
        world.runtime.StepFrames(2, kFrame);
    }
    EXPECT_TRUE(eng::Log::Contains("there is no reward handler; the due rewards wait", before));
    EXPECT_FALSE(eng::Log::Contains("callback failed", before));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("FreeCash"), 1);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Earning"), 0);

    EXPECT_NO_THROW(world.loader()->PauseEventLog());
    EXPECT_TRUE(eng::Log::Contains("no analytics recorder is set; event not recorded: GamePaused", before));
}

} // namespace
