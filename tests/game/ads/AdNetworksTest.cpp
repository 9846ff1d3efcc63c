#include "ads/AdNetworks.h"
#include "DriverGame.h"
#include "platform/ads/AdSdkBase.h"
#include "platform/ads/AdSdkStandIns.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/services/RemoteConfig.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

using Json = nlohmann::json;

// Every network of the sequences is reached the way QA reaches it: its stand-in made ready by the
// driver's `ads` command under the network's name, then a placement whose sequence names only
// that network's code puts that network's ad on screen, interstitial and rewarded alike.
TEST(AdNetworks, EveryNetworkIsReachedThroughTheDriverAndTheSequencer)
{
    for (const game::AdNetwork& network : game::AdNetworks())
    {
        SCOPED_TRACE(network.name);
        ASSERT_NE(eng::FindAdSdkStandIn(network.sdk), nullptr) << network.sdk << " has no SDK stand-in";
        std::string sequence;
        for (int i = 0; i < 32; ++i)
            sequence += (i ? "," : "") + std::to_string(network.code);
        adstest::DriverGame game(
            [&](eng::Runtime& runtime)
            {
                runtime.settings().Set("/ads/video/initSeconds", 0.0);
                runtime.Service<eng::RemoteConfig>().SetValue("AdsSequence", sequence);
            });
        auto send = [&](const Json& command) { return game.Send(command); };
        send({{"cmd", "load"}, {"scene", "Main Menu"}});
        send({{"cmd", "advance"}, {"frames", 3}});
        const struct
        {
            const char* kind;
            const char* placement;
        } asks[] = {{"interstitial", "MainMenu_Ads"}, {"rewarded", "FreeCash"}};
        for (const auto& ask : asks)
        {
            SCOPED_TRACE(ask.kind);
            send({{"cmd", "ads"},
                  {"network", network.sdk},
                  {"kind", ask.kind},
                  {"ready", true},
                  {"latency", 0}});
            send({{"cmd", "advance"}, {"frames", 2}});
            send({{"cmd", "call"}, {"component", "AdsLoader"}, {"op", ask.placement}});
            send({{"cmd", "advance"}, {"frames", 1}});
            Json state = send({{"cmd", "adstate"}});
            ASSERT_TRUE(state["showing"].get<bool>()) << state.dump();
            EXPECT_EQ(state["current"]["network"], network.sdk);
            EXPECT_EQ(state["current"]["kind"], ask.kind);
            send({{"cmd", "adfinish"}, {"result", "finished"}});
            send({{"cmd", "advance"}, {"frames", 2}});
        }
    }
}

// A name that is no stand-in's is refused with the names there are, and changes no fill.
TEST(AdNetworks, TheDriverRefusesANetworkNameWithoutAStandIn)
{
    eng::RuntimeOptions options;
    options.automation = true;
    eng::Runtime runtime(options);
    eng::AutomationDriver driver(runtime);
    eng::AddServiceCommands(driver);
    Json answer =
        driver.Handle({{"cmd", "ads"}, {"network", "AdMob"}, {"kind", "interstitial"}, {"ready", true}});
    EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
    const std::string error = answer.value("error", std::string());
    for (const eng::AdSdkStandIn& standIn : eng::AdSdkStandIns())
    {
        EXPECT_NE(error.find(standIn.name), std::string::npos) << error;
        EXPECT_FALSE(standIn.service(runtime).fill(eng::AdKind::Interstitial).ready) << standIn.name;
    }
}
