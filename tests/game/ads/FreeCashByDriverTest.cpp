#include "DriverGame.h"

#include <gtest/gtest.h>

using Json = nlohmann::json;

// The way QA checks a reward: through the driver alone. A free-cash video that is watched to
// the end pays 100 once; one that is skipped pays nothing.
TEST(FreeCashByDriver, AWatchedVideoPaysOnceASkippedOneNothing)
{
    adstest::DriverGame game;
    auto send = [&](const Json& command) { return game.Send(command); };
    send({{"cmd", "load"}, {"scene", "Main Menu"}});
    send({{"cmd", "advance"}, {"frames", 3}});
    send({{"cmd", "ads"}, {"network", "admob"}, {"kind", "rewarded"}, {"ready", true}, {"latency", 0}});

    auto watch = [&](const char* result)
    {
        send({{"cmd", "call"}, {"component", "AdsLoader"}, {"op", "FreeCash"}});
        send({{"cmd", "advance"}, {"frames", 1}}); // the overlay goes up at the end of the frame
        Json state = send({{"cmd", "adstate"}});
        EXPECT_TRUE(state["showing"].get<bool>()) << state.dump();
        EXPECT_EQ(state["current"]["kind"], "rewarded");
        Json held = send({{"cmd", "advance"}, {"frames", 2}});
        EXPECT_TRUE(held["paused"].get<bool>());
        send({{"cmd", "adfinish"}, {"result", result}});
        send({{"cmd", "advance"}, {"frames", 3}});
        return send({{"cmd", "prefs"}})["prefs"].value("Earning", 0);
    };
    EXPECT_EQ(watch("finished"), 100);
    // The next video loads behind the first (the start-up load still in flight finishes first).
    send({{"cmd", "advance"}, {"seconds", 1.5}});
    EXPECT_EQ(watch("skipped"), 100) << "a skipped video pays nothing";
}
