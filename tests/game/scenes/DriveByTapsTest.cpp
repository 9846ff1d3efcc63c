#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

using Json = nlohmann::json;

namespace
{
struct Driven
{
    Driven()
    {
        game::RegisterBuildList(runtime.scenes());
        eng::AddServiceCommands(driver);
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
    eng::Runtime runtime{[]
                         {
                             eng::RuntimeOptions options;
                             options.automation = true;
                             return options;
                         }()};
    eng::AutomationDriver driver{runtime};
};
} // namespace

// A player's first launch, driven only by taps on what is on screen: consent, splash, menu,
// a loader move that waits at a full bar for the continue button.
TEST(DriveByTaps, FirstLaunchToTheGarage)
{
    Driven d;
    EXPECT_EQ(d.Advance(1.0), "Privacy");
    d.Send({{"cmd", "tap"}, {"object", "Canvas/PrivacyPanel/Accept"}});
    EXPECT_EQ(d.Advance(3.2), "Splash");
    EXPECT_EQ(d.Advance(3.7), "Main Menu");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("PrivacyPanel"), 1);
    // A first start: the language chooser, then today's daily reward, both over the menu.
    d.Send({{"cmd", "tap"}, {"object", "Canvas/LanguageChooser/Panel/Close"}});
    d.Advance(0.02);
    d.Send({{"cmd", "tap"}, {"object", "Canvas/DailyRewardsWindow/Panel/Close"}});
    d.Advance(0.02);

    d.Send({{"cmd", "tap"}, {"object", "Canvas/Menu/Play"}});
    EXPECT_EQ(d.Advance(2.0), "Main Menu") << "the loader holds at a full bar";
    // The loading window covers the menu now: tapping the menu's button is refused by name.
    Json covered = d.driver.Handle({{"cmd", "tap"}, {"object", "Canvas/Menu/Play"}});
    ASSERT_TRUE(covered.contains("error"));
    EXPECT_NE(covered["error"].get<std::string>().find("LoadingWindow"), std::string::npos) << covered.dump();

    d.Send({{"cmd", "tap"}, {"object", "Canvas/LoadingWindow/Continue"}});
    EXPECT_EQ(d.Advance(0.2), "Vehicle Selection");
}
