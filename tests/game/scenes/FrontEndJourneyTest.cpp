// A fresh profile driven through the front end by taps alone, as the automation driver drives the
// game: consent, the language chooser, the day's reward claimed, the menu, the garage (buying the second
// bike once the cash is there), the level list, level 1 won by the autopilot through the on-screen
// controls, the results and the next level unlocked on the list, then the bar's settings saved and
// its free-cash video watched.

#include "autopilot/AutopilotCommand.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/traffic/TrafficSeed.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

using Json = nlohmann::json;

namespace
{
struct JourneyDriver
{
    JourneyDriver()
    {
        eng::PlayerPrefs::Install(runtime);
        game::RegisterBuildList(runtime.scenes());
        eng::AddServiceCommands(driver);
        game::AddAutopilotCommand(driver);
        // The autopilot's proof seed: its lights let level 1 be ridden within its limit.
        runtime.Service<eng::TrafficSeed>().SetOverride(7);
        runtime.scenes().LoadScene(0);
        runtime.Step(1.0f / 60.0f);
    }
    Json Send(Json command)
    {
        Json answer = driver.Handle(command);
        EXPECT_FALSE(answer.contains("error")) << command.dump() << " -> " << answer.dump();
        return answer;
    }
    std::string Advance(double seconds) { return Send({{"cmd", "advance"}, {"seconds", seconds}})["scene"]; }
    // A tap, then the frames until what it opened has settled (dialogs pop for 1 s).
    std::string Tap(const std::string& path, double settle = 0.05)
    {
        Send({{"cmd", "tap"}, {"object", path}});
        return Advance(settle);
    }
    Json Text(const std::string& path) { return Send({{"cmd", "find"}, {"path", path}})["text"]; }
    Json Get(const char* component, const char* field)
    {
        return Send({{"cmd", "get"}, {"component", component}, {"field", field}})["value"];
    }
    eng::Runtime runtime{[]
                         {
                             eng::RuntimeOptions options;
                             options.automation = true;
                             return options;
                         }()};
    eng::AutomationDriver driver{runtime};
};
} // namespace

TEST(FrontEndJourney, AFreshProfileFromConsentToLevelTwoBuyingTheSecondBikeAndWinningLevelOne)
{
    JourneyDriver d;
    EXPECT_EQ(d.Tap("Canvas/PrivacyPanel/Accept", 3.2), "Splash");
    EXPECT_EQ(d.Advance(3.7), "Main Menu");

    // The chooser comes first on a first start.
    EXPECT_EQ(d.Send({{"cmd", "device"}})["language"], "English");
    d.Tap("Canvas/LanguageChooser/Panel/German");
    EXPECT_EQ(d.Send({{"cmd", "device"}})["language"], "German");
    EXPECT_EQ(d.Text("Canvas/Menu/Play/Text"), "Spielen");
    d.Tap("Canvas/LanguageChooser/Panel/Close");
    // The calendar offers the first day's reward: claimed, it pays at once.
    EXPECT_EQ(d.Text("Canvas/Menu/Cash/EarningText"), "0 Xp's");
    d.Tap("Canvas/DailyRewardsWindow/Panel/DailyRewards/Claim");
    EXPECT_EQ(d.Send({{"cmd", "prefs"}})["prefs"]["Earning"], 100);
    d.Tap("Canvas/DailyRewardsWindow/Panel/Close");
    EXPECT_EQ(d.Text("Canvas/Menu/Cash/EarningText"), "100 Xp's");

    d.Tap("Canvas/Menu/Play", 2.0);
    EXPECT_EQ(d.Tap("Canvas/LoadingWindow/Continue", 0.2), "Vehicle Selection");
    EXPECT_EQ(d.Text("Canvas/Details/Price"), "OWNED");

    const int price = d.Get("VehicleSelection", "Price.1").get<int>();
    d.Send({{"cmd", "setpref"}, {"key", "Earning"}, {"int", price}});
    d.Tap("Canvas/RightBtn");
    d.Tap("Canvas/Buybtn", 1.1);
    d.Tap("Canvas/UnLockDialoge/Panel/Yes");
    Json prefs = d.Send({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["Car1"], 1);
    EXPECT_EQ(prefs["Earning"], 0);
    EXPECT_EQ(d.Text("Canvas/Details/Price"), "OWNED");

    d.Tap("Canvas/selectbtn", 2.0);
    EXPECT_EQ(d.Tap("Canvas/LoadingWindow/Continue", 0.2), "Level Selection");
    EXPECT_EQ(d.Send({{"cmd", "prefs"}})["prefs"]["Vehicle"], 1);
    EXPECT_EQ(d.Text("Canvas/Levels/Level1/Status"), "New");
    EXPECT_EQ(d.Text("Canvas/Levels/Level2/Status"), "");

    d.Tap("Canvas/Levels/Level1");
    d.Tap("Canvas/Play", 2.0);
    EXPECT_EQ(d.Tap("Canvas/LoadingWindow/Continue", 0.2), "Game Play");
    EXPECT_EQ(d.Get("Game_Manager", "levelNum"), 1);
    EXPECT_EQ(d.Send({{"cmd", "device"}})["quality"].is_number_integer(), true);

    // The autopilot starts the first-play tutorial and rides the level on the second bike.
    d.Send({{"cmd", "autopilot"}, {"on", true}});
    EXPECT_EQ(d.Advance(100.0), "Game Over");
    const Json rides = d.Send({{"cmd", "autopilot"}, {"on", false}})["rides"];
    ASSERT_EQ(rides.size(), 1u);
    EXPECT_EQ(rides[0]["outcome"], "LevelCompleted") << rides.dump();
    EXPECT_EQ(rides[0]["bike"], 1);
    prefs = d.Send({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["IsTutorial"], 1);
    EXPECT_EQ(prefs["UnlockedLevel"], 2);
    EXPECT_EQ(prefs["Earning"], prefs["TotalEarning"]);

    d.Tap("Canvas/RateDialoge/MainPanel/Panel/Close");
    d.Tap("Canvas/Next", 2.0);
    EXPECT_EQ(d.Tap("Canvas/LoadingWindow/Continue", 0.2), "Level Selection");
    EXPECT_EQ(d.Text("Canvas/Levels/Level1/Status"), "Completed");
    EXPECT_EQ(d.Text("Canvas/Levels/Level2/Status"), "New");

    // The bar's settings: one step of graphics quality, saved and applied.
    const int quality = d.Send({{"cmd", "device"}})["quality"].get<int>();
    d.Tap("Canvas/CurrencyBar/Settings", 1.1);
    const bool up =
        d.Send({{"cmd", "find"}, {"path", "Canvas/SettingDialoge/Panel/Graphics/Right"}})["interactable"];
    d.Tap(up ? "Canvas/SettingDialoge/Panel/Graphics/Right" : "Canvas/SettingDialoge/Panel/Graphics/Left");
    d.Tap("Canvas/SettingDialoge/Panel/Save", 1.1);
    const Json saved = d.Send({{"cmd", "prefs"}})["prefs"]["Graphics"];
    ASSERT_TRUE(saved.is_number_integer());
    EXPECT_NE(saved, quality);
    EXPECT_EQ(d.Send({{"cmd", "device"}})["quality"], saved);

    // The bar's free cash: a rewarded video watched to its end pays.
    const int before = d.Send({{"cmd", "prefs"}})["prefs"]["Earning"].get<int>();
    for (const char* network : {"admob", "applovin", "video", "ironsource"})
        d.Send({{"cmd", "ads"}, {"network", network}, {"kind", "rewarded"}, {"ready", true}, {"latency", 0}});
    d.Tap("Canvas/CurrencyBar/FreeCash", 1.1);
    d.Tap("Canvas/WatchVideo/Panel/Watch", 0.1);
    EXPECT_EQ(d.Send({{"cmd", "adstate"}})["showing"], true);
    d.Send({{"cmd", "adfinish"}, {"result", "finished"}});
    d.Advance(1.0);
    EXPECT_GT(d.Send({{"cmd", "prefs"}})["prefs"]["Earning"].get<int>(), before);
}
