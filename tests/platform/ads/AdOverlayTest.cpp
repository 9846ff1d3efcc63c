/*
 * Checks how the full-screen ad overlay holds the game while an ad is up and in which order pause,
 * resume and the ad's result arrive. A component in the test scene and the ad's end callback write
 * to the same journal, so its entries show the order across both. A presented ad goes up at the
 * end of the next step, counts down in real frame time while the game stands still, and reports in
 * the first game frame after it. The later tests drive the SDK's loads, shows and injected faults
 * through the same fixture.
 */
#include "platform/ads/AdOverlay.h"
#include "FrameStep.h"
#include "platform/ads/AdmobSdk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Notes pauses and updates in a shared journal.
class PauseJournal : public eng::Behaviour
{
public:
    explicit PauseJournal(std::vector<std::string>* journal) : mJournal(journal) {}
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override
    {
        mJournal->push_back(paused ? "pause:true" : "pause:false");
    }
    // Goes up once per game frame, so an unchanged number shows that the game was held.
    int updates = 0;

private:
    std::vector<std::string>* mJournal;
};

struct AdOverlayFixture : ::testing::Test
{
    // All members exist before this body runs, so the scene callback can pass on the journal
    // although it is declared after the runtime. The pointer to the component is null until the
    // callback has run; the steps load the scene, and the tests then use it unchecked.
    AdOverlayFixture()
    {
        runtime.scenes().AddToBuild(
            "Test", [this](eng::SceneBuild&)
            { journalist = eng::GameObject::Create("Journal")->AddComponent<PauseJournal>(&journal); });
        runtime.scenes().LoadScene(0);
        runtime.Step(kFrame);
        runtime.Step(kFrame);
    }

    eng::AdPresentation Rewarded(float seconds)
    {
        eng::AdPresentation ad;
        ad.network = "test";
        ad.kind = eng::AdKind::Rewarded;
        ad.seconds = seconds;
        ad.onEnded = [this](eng::AdResult result)
        {
            journal.push_back(std::string("ended:") + eng::AdResultName(result));
            // The frame number lets a test check when the callback came, not just that it came.
            endedAtFrame = runtime.time().frameCount;
        };
        return ad;
    }

    eng::Runtime runtime;
    // Initialised from the runtime, which therefore has to be declared above it.
    eng::AdOverlay& overlay = runtime.Service<eng::AdOverlay>();
    std::vector<std::string> journal;
    PauseJournal* journalist = nullptr;
    uint64_t endedAtFrame = 0;
};

TEST_F(AdOverlayFixture, BlocksGameFramesAndResumesBeforeTheSdkCallbacks)
{
    ASSERT_TRUE(overlay.Present(Rewarded(1.0f)));
    EXPECT_FALSE(overlay.showing()) << "a show returns at once; the overlay goes up at the end of the frame";
    EXPECT_FALSE(overlay.Present(Rewarded(1.0f))) << "one full-screen ad at a time";
    runtime.Step(kFrame);
    ASSERT_TRUE(overlay.showing());
    EXPECT_EQ(journal, (std::vector<std::string>{"pause:true"}));

    int updatesBefore = journalist->updates;
    float gameTimeBefore = runtime.time().time;
    // Held frames do not raise the frame count. However many steps the ad takes, the callback is
    // expected at this number plus one.
    uint64_t framesBefore = runtime.time().frameCount;
    runtime.StepFrames(5, 0.1f); // 0.5 s of the 1 s countdown
    EXPECT_TRUE(overlay.showing());
    int blockedFrames = 0;
    // Half a second of the countdown is left, about five steps of 0.1 s. The limit of 20 keeps the
    // loop from running forever if the ad does not close.
    while (overlay.showing() && blockedFrames < 20)
    {
        runtime.Step(0.1f);
        ++blockedFrames;
    }
    EXPECT_FALSE(overlay.showing());
    EXPECT_GE(blockedFrames, 5) << "the countdown moves with the real frame time";
    EXPECT_EQ(journalist->updates, updatesBefore) << "no game frame while the ad is up";
    EXPECT_FLOAT_EQ(runtime.time().time, gameTimeBefore) << "the game clock stands still";
    EXPECT_EQ(journal, (std::vector<std::string>{"pause:true"}))
        << "nothing reaches the game before the next frame";

    runtime.Step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"pause:true", "pause:false", "ended:finished"}));
    EXPECT_EQ(endedAtFrame, framesBefore + 1) << "callbacks come in the first game frame after the ad";
    EXPECT_NEAR(runtime.time().time - gameTimeBefore, kFrame, 1e-6f) << "that frame has a normal frame time";
}

TEST_F(AdOverlayFixture, EscapeSkipsARewardedVideoAndClosesAnInterstitial)
{
    // Escape pressed over the ad closes it in that held frame and never reaches the game.
    auto pressEscapeOverTheAd = [this]
    {
        runtime.input().InjectBack();
        runtime.Step(kFrame); // held frame: the overlay takes the key
        EXPECT_FALSE(overlay.showing());
        runtime.Step(kFrame); // first game frame after the ad
        EXPECT_FALSE(runtime.input().backKeyDown());
    };
    // Thirty seconds cannot run out in the few frames of this test, so only the key can have ended
    // the ad.
    overlay.Present(Rewarded(30.0f));
    runtime.Step(kFrame);
    pressEscapeOverTheAd();
    EXPECT_EQ(journal.back(), "ended:skipped");

    // The helper is reused for its journal callback and only the kind is changed. The same key
    // press then counts as finished instead of skipped.
    eng::AdPresentation interstitial = Rewarded(30.0f);
    interstitial.kind = eng::AdKind::Interstitial;
    overlay.Present(std::move(interstitial));
    runtime.Step(kFrame);
    pressEscapeOverTheAd();
    EXPECT_EQ(journal.back(), "ended:finished");
}

TEST_F(AdOverlayFixture, SdkLoadsCompleteAfterTheirLatencyAndShownAdsReportWhenClosed)
{
    auto& sdk = runtime.Service<eng::AdmobSdk>();
    auto ad = sdk.CreateInterstitial("unit");
    std::vector<std::string> events;
    ad->OnAdLoaded = [&](const eng::AdmobEventArgs&) { events.push_back("loaded"); };
    ad->OnAdFailedToLoad = [&](const eng::AdmobFailedToLoadArgs& args) { events.push_back(args.ToString()); };
    ad->OnAdOpening = [&](const eng::AdmobEventArgs&) { events.push_back("opening"); };
    ad->OnAdClosed = [&](const eng::AdmobEventArgs&) { events.push_back("closed"); };

    sdk.SetFill(eng::AdKind::Interstitial, false, 0.5f);
    ad->LoadAd({});
    // Four steps make 0.4 s, short of the latency of 0.5 s. The two steps after the check bring it
    // to 0.6 s, and the refusal must have arrived by then.
    runtime.StepFrames(4, 0.1f);
    EXPECT_TRUE(events.empty()) << "the load takes its latency";
    runtime.StepFrames(2, 0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"Message: No fill"});
    EXPECT_FALSE(ad->IsLoaded());

    events.clear();
    // The load is not asked for again: once ads are filled, the same object reports itself as
    // loaded.
    sdk.SetFill(eng::AdKind::Interstitial, true);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    runtime.Step(kFrame);
    ASSERT_TRUE(overlay.showing());
    ASSERT_NE(overlay.current(), nullptr);
    EXPECT_EQ(overlay.current()->network, "admob");
    EXPECT_FALSE(ad->IsLoaded()) << "showing uses the loaded ad up";
    // Closing does not call back at once. The events are read after one more step, which is the
    // first game frame after the ad.
    overlay.Close();
    runtime.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    // This ad was shown through the SDK and not built by the fixture's helper, so the journal gets
    // no "ended" entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"pause:true", "pause:false"}));
}

TEST_F(AdOverlayFixture, AFaultMakesOnlyTheNextSdkCallThrow)
{
    auto& sdk = runtime.Service<eng::AdmobSdk>();
    auto ad = sdk.CreateInterstitial("unit");
    // Set only after the ad has been created, so that the first IsLoaded is the next call and
    // takes the fault. The second one must work again.
    sdk.FailNextCall("boom");
    EXPECT_THROW(ad->IsLoaded(), std::runtime_error);
    EXPECT_NO_THROW(ad->IsLoaded());
}

} // namespace
