#include "AdsTestSupport.h"

#include "ads/AdmobController.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/VideoAdsController.h"

#include <gtest/gtest.h>

namespace
{

using adstest::AdsWorld;
using adstest::HasLine;
using adstest::kFrame;

// A miss is not just a refusal: the failed show leaves a load running. The fill stays set to not
// ready, so when that load completes it is reported as "No fill" rather than as an ad.
TEST(AdAdapters, AdmobMissAsksForANewLoadAndReportsWhenItFills)
{
    AdsWorld world;
    game::AdmobController& admob = *game::AdmobController::instance;
    world.Sdk("admob").SetFill(eng::AdKind::Interstitial, false, 0.2f);
    EXPECT_FALSE(admob._ShowInterstitial());
    EXPECT_TRUE(HasLine(world.DebugLines(), "Admob interstitial not available yet."));
    EXPECT_TRUE(world.Sdk("admob").fill(eng::AdKind::Interstitial).loading);
    EXPECT_FALSE(admob._ShowInterstitial()) << "still nothing until the load completes";

    world.Sdk("admob").SetFill(eng::AdKind::Interstitial, false, 0.2f);
    world.ClearDebugLines();
    world.runtime.StepFrames(70, kFrame); // the load asked for at start is still in flight
    EXPECT_TRUE(HasLine(world.DebugLines(),
                        "Google Mobile Interstitial Ads Event Received Failed To Load: Message: No fill"));

    // A rewarded miss logs nothing to the ad debug log.
    world.ClearDebugLines();
    // The log was cleared just above, so an empty log shows that this call wrote nothing.
    EXPECT_FALSE(admob._ShowRewardBasedVideo());
    EXPECT_TRUE(world.DebugLines().empty());
}

// The log is cleared after the ad is on screen, and the open and started lines still appear
// afterwards. All four events therefore arrive when the ad ends, not while it shows. Comparing the
// whole list also rules out extra lines and a changed order.
TEST(AdAdapters, AdmobRewardedVideoReportsItsEventsInOrder)
{
    AdsWorld world;
    world.Sdk("admob").SetFill(eng::AdKind::Rewarded, true, 30.0f);
    ASSERT_TRUE(game::AdmobController::instance->_ShowRewardBasedVideo());
    world.runtime.Step(kFrame);
    world.ClearDebugLines();
    world.EndAd(eng::AdResult::Finished);
    std::vector<std::string> expected = {
        "Google Mobile Rewarded Ad Open Event Received: EventArgs",
        "Google Mobile Rewarded Ad Started Event Received: EventArgs",
        "Google Mobile Rewarded Ad Give Reward Event Received: Reward: Reward 1",
        "Google Mobile Rewarded Ad Closed Event Received: EventArgs",
    };
    EXPECT_EQ(world.DebugLines(), expected);
}

// As with the rewarded ad, the open line comes only once the ad has ended. By then the fill is
// loading again, so the callbacks of the old ad must still be heard although its successor has
// been requested.
TEST(AdAdapters, AdmobShownInterstitialReportsAfterTheNextOneWasRequested)
{
    AdsWorld world;
    world.Sdk("admob").SetFill(eng::AdKind::Interstitial, true, 30.0f);
    ASSERT_TRUE(game::AdmobController::instance->_ShowInterstitial());
    world.runtime.Step(kFrame);
    world.ClearDebugLines();
    world.EndAd(eng::AdResult::Finished);
    EXPECT_EQ(world.DebugLines(), (std::vector<std::string>{
                                      "Google Mobile Interstitial Ad Open Event Received: EventArgs",
                                      "Google Mobile Interstitial Ad Close Event Received: EventArgs",
                                  }));
    EXPECT_TRUE(world.Sdk("admob").fill(eng::AdKind::Interstitial).loading) << "the next one was asked for";
}

TEST(AdAdapters, ApplovinRewardEventPaysOnlyWhenOnlineAndWellFormed)
{
    AdsWorld world;
    game::ApplovinController& applovin = *game::ApplovinController::instance;
    // Paying and throwing are separate flags because an event may do neither: a well-formed reward
    // while offline, or an event that is no reward at all.
    struct Case
    {
        const char* event;
        bool online;
        bool pays;
        bool throws;
    };
    // The amount has to parse but doesn't set the payment: 10, -2.5 and .5 each add 100 to
    // "Earning". Blanks around the number and a leading sign are accepted, while a missing third
    // field is an error even if the amount is good.
    const Case cases[] = {
        {"REWARDAPPROVEDINFO|10|coins", true, true, false},
        {"REWARDAPPROVEDINFO|10|coins", false, false, false},
        {"REWARDAPPROVEDINFO|ten|coins", true, false, true},
        {"REWARDAPPROVEDINFO| -2.5 |coins", true, true, false},
        {"REWARDAPPROVEDINFO|.5|coins", true, true, false},
        // Only a plain decimal number is an amount.
        {"REWARDAPPROVEDINFO|nan|coins", true, false, true},
        {"REWARDAPPROVEDINFO|inf|coins", true, false, true},
        {"REWARDAPPROVEDINFO|-infinity|coins", true, false, true},
        {"REWARDAPPROVEDINFO|0x1p3|coins", true, false, true},
        {"REWARDAPPROVEDINFO|1e3|coins", true, false, true},
        {"REWARDAPPROVEDINFO|1.2.3|coins", true, false, true},
        {"REWARDAPPROVEDINFO|.|coins", true, false, true},
        {"REWARDAPPROVEDINFO||coins", true, false, true},
        {"REWARDAPPROVEDINFO|10", true, false, true},
        {"LOADEDREWARDED", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.event) + (c.online ? " online" : " offline"));
        world.SetOnline(c.online);
        // "FreeCash" at 1 marks a free-cash reward as asked for, as the loader's placement does.
        // Both values are set again for each case, so a payment can't carry over into the next.
        eng::PlayerPrefs::SetInt("FreeCash", 1);
        eng::PlayerPrefs::SetInt("Earning", 0);
        world.ClearDebugLines();
        if (c.throws)
        {
            EXPECT_ANY_THROW(applovin.onAppLovinEventReceived(c.event));
        }
        else
        {
            EXPECT_NO_THROW(applovin.onAppLovinEventReceived(c.event));
        }
        EXPECT_EQ(eng::PlayerPrefs::GetInt("Earning"), c.pays ? 100 : 0);
        // Inserting "g" at index 8, right after the eight letters of "AppLovin", gives "AppLoving
        // Ads Event - ", the spelling the adapter logs. The line must come first even for events
        // that throw, so it is written before the event is parsed.
        EXPECT_EQ(world.DebugLines().front(), std::string("AppLovin Ads Event - ").insert(8, "g") + c.event);
        // Despite its wording, this second line goes with a payment and not with the arrival of
        // the event: it is absent when offline and for an event that isn't a reward.
        EXPECT_EQ(HasLine(world.DebugLines(), std::string("AppLovin Event Received: ") + c.event), c.pays);
    }
    // Delivered by the SDK, a malformed event is caught and logged; the frame goes on.
    world.SetOnline(true);
    // Log lines are numbered, and this mark limits the search to what is written from here on.
    uint64_t before = eng::Log::LastNumber();
    world.runtime.Service<eng::ApplovinSdk>().SendEvent("REWARDAPPROVEDINFO|x|coins");
    EXPECT_TRUE(eng::Log::Contains("applovin SDK callback failed", before));
}

// Two things must hold for a payment: the zone is the rewarded one and the result is Finished. The
// last case finishes an ordinary "video" zone with "FreeCash" at 1 and still earns nothing, though
// it logs the same success line.
TEST(AdAdapters, VideoNetworkPaysOnlyForAFinishedRewardedZone)
{
    AdsWorld world;
    struct Case
    {
        const char* zone;
        eng::AdResult result;
        int earning;
        const char* line;
    };
    const Case cases[] = {
        {"rewardedVideo", eng::AdResult::Finished, 100, "Movira Ad Shown Successfully."},
        {"rewardedVideo", eng::AdResult::Skipped, 0, "Movira Ad Skipped - No Reward."},
        {"rewardedVideo", eng::AdResult::Failed, 0, "Movira Ad Failed To Show."},
        {"video", eng::AdResult::Finished, 0, "Movira Ad Shown Successfully."},
    };
    // The adapter is a component on the loader's own object, so it is reached through the loader.
    auto* video = world.loader()->gameObject()->GetComponent<game::VideoAdsController>();
    ASSERT_NE(video, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.zone) + " " + eng::AdResultName(c.result));
        eng::PlayerPrefs::SetInt("FreeCash", 1);
        eng::PlayerPrefs::SetInt("Earning", 0);
        // The zone decides which kind of fill is prepared, since an ad of the other kind would
        // leave this zone without one.
        world.Sdk("video").SetFill(eng::VideoAdSdk::KindOfZone(c.zone), true, 30.0f);
        ASSERT_TRUE(video->_ShowAd(c.zone));
        world.runtime.Step(kFrame);
        ASSERT_TRUE(world.overlay().showing());
        world.ClearDebugLines();
        world.EndAd(c.result);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("Earning"), c.earning);
        EXPECT_TRUE(HasLine(world.DebugLines(), c.line));
    }
    world.ClearDebugLines();
    // The shows above have used up their fills, and the latency of 30 keeps new ones from being
    // ready, so both zones miss. The rewarded zone's line says "zoneID != video" because the
    // adapter words it by what the zone is not.
    EXPECT_FALSE(video->_ShowAd("video"));
    EXPECT_FALSE(video->_ShowAd("rewardedVideo"));
    EXPECT_EQ(world.DebugLines(),
              (std::vector<std::string>{"Movira zoneID = video interstitial not available yet.",
                                        "Movira zoneID != video interstitial not available yet."}));
}

TEST(AdAdapters, VideoNetworkWithoutAGameIdStaysSilent)
{
    AdsWorld world([](eng::Runtime& runtime) { runtime.settings().Set("/ads/ids/VideoAdId", ""); });
    // A ready fill is not enough for a show: while the SDK reports itself as not initialised, the
    // adapter returns false.
    world.Sdk("video").SetFill(eng::AdKind::Rewarded, true);
    EXPECT_FALSE(world.runtime.Service<eng::VideoAdSdk>().isInitialized());
    auto* video = world.loader()->gameObject()->GetComponent<game::VideoAdsController>();
    EXPECT_FALSE(video->_ShowAd("rewardedVideo"));
}

TEST(AdAdapters, IronSourceRewardsAvailabilityAndFallbacks)
{
    AdsWorld world;
    game::FilesAdsManager& iron = *game::FilesAdsManager::instance;

    // Rewarded: the SDK's availability report is kept, and a watched video pays.
    world.Sdk("ironsource").SetFill(eng::AdKind::Rewarded, true, 30.0f);
    // Availability is reported by a callback, so the adapter's flag follows the fill only after a
    // frame. The same holds further down, where the flag drops once the video has been used.
    world.runtime.Step(kFrame);
    EXPECT_TRUE(iron._isRewardedAvailable);
    // Set by hand because the adapter is called directly here and not through a placement, which
    // would write it.
    eng::PlayerPrefs::SetInt("FreeCash", 1);
    ASSERT_TRUE(iron._showRewardedVideoAd());
    world.runtime.Step(kFrame);
    world.ClearDebugLines();
    world.EndAd(eng::AdResult::Finished);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Earning"), 100);
    EXPECT_TRUE(HasLine(world.DebugLines(), "IronSource Rewarded Ad Give Reward Event Received."));
    world.runtime.Step(kFrame);
    EXPECT_FALSE(iron._isRewardedAvailable);

    // No rewarded video: a toast only once a free-cash video was asked for.
    iron.showRewardedVideoAd();
    // "IsFreeCash" hasn't been written yet in this world, so the first miss stays silent; the
    // second one, after it becomes "Yes", shows the toast.
    EXPECT_TRUE(world.Toasts().empty());
    eng::PlayerPrefs::SetString("IsFreeCash", "Yes");
    iron.showRewardedVideoAd();
    EXPECT_EQ(world.Toasts(), std::vector<std::string>{"Sorry! No Video Available."});

    // No interstitial: a new load, and the video network's interstitial zone instead.
    world.Sdk("video").SetFill(eng::AdKind::Interstitial, true, 30.0f);
    // IronSource was given no interstitial in this test, so one call has two effects: it starts a
    // load for next time and hands this turn to the video network.
    iron.showInterstitialAd();
    EXPECT_TRUE(world.Sdk("ironsource").fill(eng::AdKind::Interstitial).loading);
    world.runtime.Step(kFrame);
    ASSERT_NE(world.overlay().current(), nullptr);
    EXPECT_EQ(world.overlay().current()->network, "video");
    EXPECT_EQ(world.overlay().current()->zone, "video");
}

} // namespace
