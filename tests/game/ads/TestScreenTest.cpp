/*
 * Checks that the ad test scenes wire their buttons to script operations and that tapping a button
 * has the operation's effect. The wiring tests build a world, find the script component and
 * compare its registered operations with the children of Canvas/Buttons. The tapping tests go
 * through the automation driver: a JSON command taps the button, a frame is advanced, and the
 * result is read from the loader's counters, the saved preferences or the debug lines. Both sides
 * share one world, so a counter has to be read before the tap that should change it.
 */
#include "AdsTestSupport.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;
using Json = nlohmann::json;

// Every operation of the script's class has exactly one button under `buttonsPath`, named after
// it and bound to it on that script.
void ExpectOneButtonPerOperation(eng::Component* script, const std::string& buttonsPath)
{
    // The expected operations come from the class registry, so a newly registered operation fails
    // this check until it gets a button. An ASSERT here returns from this helper only; the calling
    // test carries on after it.
    const eng::ClassInfo* info = eng::ClassRegistry::Instance().For(script);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->operations.empty());
    eng::GameObject* buttons = eng::FindObjectByPath(buttonsPath);
    ASSERT_NE(buttons, nullptr) << buttonsPath;
    std::set<std::string> bound;
    std::vector<eng::Rect> rects;
    for (eng::Transform* child : buttons->transform()->children())
    {
        auto* button = child->gameObject()->GetComponent<eng::ui::Button>();
        ASSERT_NE(button, nullptr) << child->gameObject()->name();
        // front() below needs a call to exist, and a second one would make a single tap run two
        // things.
        ASSERT_EQ(button->onClick.persistentCalls().size(), 1u);
        const eng::ui::PersistentCall& call = button->onClick.persistentCalls().front();
        EXPECT_EQ(call.target.Get(), script);
        EXPECT_EQ(call.operation, child->gameObject()->name());
        EXPECT_TRUE(bound.insert(call.operation).second) << "two buttons for " << call.operation;
        rects.push_back(child->gameObject()->GetComponent<eng::ui::RectTransform>()->ScreenRect());
    }
    // Comparing whole sets works both ways: an operation without a button and a button without an
    // operation both fail. Duplicates would vanish in a set, which is why the insert above is
    // checked.
    std::set<std::string> operations;
    for (const auto& op : info->operations)
        operations.insert(op.name);
    EXPECT_EQ(bound, operations);
    // A grid: no two buttons overlap.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
        {
            const eng::Rect& a = rects[i];
            const eng::Rect& b = rects[j];
            // Touching edges count as apart: a button from x 0 with width 100 and one starting at
            // x 100 give 100 <= 100.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "buttons " << i << " and " << j << " overlap";
        }
}

// The driver is built on the world's runtime, so `world` must stay declared before `driver`:
// members are built in that order and destroyed in reverse.
struct DrivenTestScreen
{
    DrivenTestScreen() : driver(world.runtime, kFrame) { eng::AddServiceCommands(driver); }

    Json Send(const Json& command)
    {
        // An answer without an "ok" field counts as a failure, because the default is false.
        Json answer = driver.Handle(command);
        EXPECT_EQ(answer.value("ok", false), true) << command.dump() << " -> " << answer.dump();
        return answer;
    }
    void Tap(const std::string& button)
    {
        // The frame advanced after the tap means that checks following Tap() see the state after a
        // frame has run.
        Send({{"cmd", "tap"}, {"object", "Canvas/Buttons/" + button}});
        Send({{"cmd", "advance"}, {"frames", 1}});
    }

    AdsWorld world;
    eng::AutomationDriver driver;
};

TEST(TestScreen, AButtonPerOperationInAGrid)
{
    AdsWorld world;
    game::TestCalling* screen = nullptr;
    world.runtime.ForEachLiveComponent(
        [&](eng::Component* c)
        {
            if (screen == nullptr) screen = dynamic_cast<game::TestCalling*>(c);
        });
    ASSERT_NE(screen, nullptr);
    ExpectOneButtonPerOperation(screen, "Canvas/Buttons");
}

TEST(TestScreen, TappedButtonsRunTheirOperations)
{
    DrivenTestScreen t;
    // Starting from a known 0 makes the 1 below proof of the tap, whatever an earlier run left in
    // the preferences.
    eng::PlayerPrefs::SetInt("FreeCash", 0);

    // Free cash through the sequencer: the reward flag is set and the request shows in the log.
    t.Tap("FreeCash");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("FreeCash"), 1);
    EXPECT_EQ(eng::PlayerPrefs::GetString("IsFreeCash"), "Yes");
    EXPECT_EQ(t.world.loader()->FreeCash_Counter, 1);

    // A placement counts on the sequencer; then the debug text is cleared by its own button.
    int before = t.world.loader()->MainMenu_Ads_Counter;
    t.Tap("MainMenu_Ads");
    EXPECT_EQ(t.world.loader()->MainMenu_Ads_Counter, before + 1);
    t.world.loader()->Log("a line to clear");
    // Without this check the later one would pass even if the clearing button did nothing.
    ASSERT_FALSE(t.world.DebugLines().empty());
    t.Tap("ClearDebugText");
    EXPECT_TRUE(t.world.DebugLines().empty());

    // The loading-window load shows the window, which then covers the grid for taps.
    t.Tap("LoadTest2WithLoading");
    eng::GameObject* window = eng::FindObjectByPath("Canvas/LoadingWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->activeInHierarchy());
    // This tap has to be refused, so it bypasses Send(), which would report the refusal as a
    // failure. The default of true makes a missing "ok" fail here too.
    Json covered = t.driver.Handle({{"cmd", "tap"}, {"object", "Canvas/Buttons/FreeCash"}});
    EXPECT_EQ(covered.value("ok", true), false);
}

TEST(TestScreen, DemonstrationScenesHaveButtonsForTheirScripts)
{
    const struct
    {
        const char* scene;
        const char* script;
    } scenes[] = {
        {"Pause", "PauseMenuScript"}, {"GameOver", "GameOverScript"}, {"MainMenu", "MainMenuScripts"}};
    for (const auto& s : scenes)
    {
        SCOPED_TRACE(s.scene);
        AdsWorld world;
        world.runtime.scenes().AddToBuild("Pause", game::BuildAdTestPauseScene);
        world.runtime.scenes().AddToBuild("GameOver", game::BuildAdTestGameOverScene);
        world.runtime.scenes().AddToBuild("MainMenu", game::BuildAdTestMainMenuScene);
        world.runtime.scenes().LoadScene(s.scene);
        world.runtime.StepFrames(2, kFrame);
        eng::GameObject* holder = eng::FindObjectByPath(s.script);
        ASSERT_NE(holder, nullptr);
        eng::Component* script = nullptr;
        // The script's type is known here only as a string, so the component is matched by its
        // registered class name instead of by a cast.
        for (const auto& c : holder->components())
            if (const eng::ClassInfo* info = eng::ClassRegistry::Instance().For(c.get());
                info != nullptr && info->name == s.script)
                script = c.get();
        ASSERT_NE(script, nullptr);
        ExpectOneButtonPerOperation(script, "Canvas/Buttons");
    }
}

TEST(TestScreen, DemonstrationButtonTapReachesTheSequencer)
{
    DrivenTestScreen t;
    t.world.runtime.scenes().AddToBuild("Pause", game::BuildAdTestPauseScene);
    t.Send({{"cmd", "load"}, {"scene", "Pause"}});
    t.Send({{"cmd", "advance"}, {"frames", 2}});
    // Read after the scene has loaded and run, so that the difference of 1 belongs to the tap
    // alone.
    int before = t.world.loader()->PauseMenuAds_Counter;
    t.Tap("PauseMenuPlay");
    EXPECT_EQ(t.world.loader()->PauseMenuAds_Counter, before + 1);
}

} // namespace
