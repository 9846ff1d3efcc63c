#include "FrameStep.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdmobSdk.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

eng::RuntimeOptions Automation()
{
    eng::RuntimeOptions options;
    options.automation = true;
    return options;
}

// Seconds from the settings are taken only from 0 to an hour: a huge value (which would not even
// fit a float) or a negative one is the default, with a warning.
TEST(AdSdkSettings, SecondsOutsideTheirRangeAreTheDefault)
{
    eng::Runtime runtime(Automation());
    eng::Settings& settings = runtime.settings();
    struct Case
    {
        const char* name;
        nlohmann::json value;
        float expected;
        bool warned;
    };
    const Case cases[] = {
        {"plain", 2.5, 2.5f, false},       {"an hour", 3600, 3600.0f, false}, {"huge", 1e308, 3.0f, true},
        {"just over", 3600.5, 3.0f, true}, {"negative", -1, 3.0f, true},      {"text", "soon", 3.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.Set("/test/seconds", c.value);
        uint64_t before = eng::Log::LastNumber();
        EXPECT_EQ(eng::AdSdkBase::ReadSeconds(settings, "/test/seconds", 3.0f), c.expected);
        EXPECT_EQ(eng::Log::Contains("/test/seconds is not a number of seconds", before), c.warned);
    }
}

// The overlay's ad length comes through the same reader: a huge setting no longer holds the game.
TEST(AdSdkSettings, AHugeAdLengthSettingEndsOnTime)
{
    eng::Runtime runtime(Automation());
    runtime.settings().Set("/ads/overlay/interstitialSeconds", 1e308);
    runtime.scenes().AddToBuild("Test", [](eng::SceneBuild&) {});
    runtime.scenes().LoadScene(0);
    runtime.Step(kFrame);
    eng::AdmobSdk& sdk = runtime.Service<eng::AdmobSdk>();
    sdk.SetFill(eng::AdKind::Interstitial, true);
    auto ad = sdk.CreateInterstitial("test");
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    runtime.Step(kFrame);
    eng::AdOverlay& overlay = runtime.Service<eng::AdOverlay>();
    ASSERT_TRUE(overlay.showing());
    EXPECT_LE(overlay.remainingSeconds(), 3.0f);
}

// The driver's fill model takes a latency only in range; NaN or infinity would never complete.
TEST(AdSdkSettings, OutOfRangeLatenciesAreRefused)
{
    eng::Runtime runtime(Automation());
    eng::AdmobSdk& sdk = runtime.Service<eng::AdmobSdk>();
    sdk.SetFill(eng::AdKind::Rewarded, false, 2.0f);
    for (float latency :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 4000.0f})
    {
        SCOPED_TRACE(latency);
        uint64_t before = eng::Log::LastNumber();
        sdk.SetFill(eng::AdKind::Rewarded, true, latency);
        EXPECT_EQ(sdk.fill(eng::AdKind::Rewarded).latency, 2.0f);
        EXPECT_TRUE(eng::Log::Contains("is out of range; keeping 2 s", before));
    }
}

} // namespace
