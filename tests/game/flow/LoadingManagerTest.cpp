/*
 * Exercises the loading window in the real game scenes: LoadLevel opens it and starts a background
 * load, the bar fills, and the loaded scene is held until the continue button or SwitchScene lets
 * it in. CancelOperation drops the held load and, if a scene to return to was named, loads that
 * one. Tests act either by tapping the window or by calling the manager through the registry. They
 * then compare scene pointers, pending work and log lines, since a reloaded scene has the same
 * name and a forgotten load is not visible on screen.
 */
#include "flow/LoadingManager.h"
#include "game/GameTestSupport.h"
#include "level/Game_Manager.h"
#include "level/UIManager.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{

using namespace eng;
using game::LoadingManager;
using gametest::Game;
using gametest::kFrame;

constexpr const char* kWindow = "Canvas/LoadingWindow";
constexpr const char* kContinue = "Canvas/LoadingWindow/Continue";

// Looks up the window's parts in the scene open at construction. The pointers belong to that
// scene, so after a scene change the parts must be looked up again.
struct Window
{
    explicit Window(Game& g)
        : window(g.Object(kWindow)), bar(g.Get<ui::Image>("Canvas/LoadingWindow/Bar")),
          next(g.Get<ui::Button>(kContinue))
    {
    }
    GameObject* window;
    ui::Image* bar;
    ui::Button* next;
};

// Frames until the continue button shows, checking on the way that the bar only grows and the
// button stays hidden and disabled until the bar is full.
void WaitForContinue(Game& g, Window& w, std::string_view stayingScene)
{
    // Starting from the current fill lets the helper be used after some frames have passed. If the
    // button already shows, the loop is skipped and the final checks alone decide.
    float last = w.bar->fillAmount();
    for (int frame = 0; frame < 600 && !w.next->gameObject()->activeSelf(); ++frame)
    {
        EXPECT_FALSE(w.next->interactable());
        EXPECT_LT(w.bar->fillAmount(), 1.0f);
        EXPECT_GE(w.bar->fillAmount(), last);
        last = w.bar->fillAmount();
        g.runtime.Step(kFrame);
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's next
        // lines still run.
        ASSERT_EQ(g.scene(), stayingScene);
    }
    // The loop also ends after 600 frames; this tells a load that never finished from one that
    // did.
    ASSERT_TRUE(w.next->gameObject()->activeSelf());
    EXPECT_TRUE(w.next->interactable());
    EXPECT_FLOAT_EQ(w.bar->fillAmount(), 1.0f);
}

TEST(LoadingWindow, MoveStopsAtAFullBarUntilContinueIsPressed)
{
    Game g;
    g.Open("Main Menu");
    // A first start opens the language chooser over the daily rewards, both over the menu.
    g.Tap("Canvas/LanguageChooser/Panel/Close");
    g.Tap("Canvas/DailyRewardsWindow/Panel/Close");
    Window w(g);
    EXPECT_FALSE(w.window->activeSelf());
    // The static instance and the object in the scene have to be the same component, as the tests
    // use both ways to reach it.
    EXPECT_EQ(LoadingManager::instance.Get(), g.Get<LoadingManager>("LoadingManager"));

    g.Tap("Canvas/Menu/Play");
    EXPECT_TRUE(w.window->activeSelf());
    EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Vehicle Selection");
    EXPECT_EQ(LoadingManager::instance->unloadSceneName, "");
    WaitForContinue(g, w, "Main Menu");

    g.Advance(5.0f);
    EXPECT_EQ(g.scene(), "Main Menu") << "the scene is held until continue";
    g.Tap(kContinue);
    // Zero seconds means that the scene was already active when the tap returned: the load was
    // complete and merely held.
    EXPECT_EQ(g.SecondsUntilScene("Vehicle Selection", 1.0f), 0.0f);
    // Looked up afresh, because the window in w belonged to the menu scene that has just been
    // left.
    EXPECT_FALSE(g.Object(kWindow)->activeSelf()) << "the new scene starts without its window";
}

TEST(LoadingWindow, CancelWithASceneNameDropsTheLoadAndLoadsThatScene)
{
    Game g;
    g.Open("Level Selection");
    // Kept to tell a reload from staying: both end in a scene named Level Selection, but a reload
    // makes another Scene object.
    Scene* before = g.runtime.scenes().activeScene();
    Window w(g);
    g.Tap("Canvas/Levels/Level1"); // the play button waits for a level
    g.Tap("Canvas/Play");
    // This name is where a cancel goes; the level list passes its own.
    EXPECT_EQ(LoadingManager::instance->unloadSceneName, "Level Selection");
    WaitForContinue(g, w, "Level Selection");

    uint64_t mark = Log::LastNumber();
    g.Tap("Canvas/LoadingWindow/Cancel");
    g.runtime.Step(kFrame);
    EXPECT_EQ(g.scene(), "Level Selection");
    EXPECT_NE(g.runtime.scenes().activeScene(), before) << "reloaded, not kept";
    EXPECT_FALSE(g.runtime.scenes().HasPendingWork()) << "the held load of Game Play was dropped";
    EXPECT_TRUE(Log::Contains("cancelled the load of 'Game Play'", mark));
    // Gives the dropped load time to turn up late, which would replace the level list with Game
    // Play.
    g.Advance(2.0f);
    EXPECT_EQ(g.scene(), "Level Selection");
}

TEST(LoadingWindow, CancelWithNoSceneToReturnToStaysAndResetsTheWindow)
{
    // Play asks for the menu's interstitial; under automation no ad network has one ready, so
    // no ad takes the taps below.
    RuntimeOptions options;
    options.automation = true;
    Game g(options);
    g.Open("Main Menu");
    g.Tap("Canvas/LanguageChooser/Panel/Close");
    g.Tap("Canvas/DailyRewardsWindow/Panel/Close");
    Scene* before = g.runtime.scenes().activeScene();
    Window w(g);
    g.Tap("Canvas/Menu/Play");
    // Two frames in, the load is still running, so this cancels before the button has appeared.
    g.runtime.StepFrames(2, kFrame); // part way
    g.Tap("Canvas/LoadingWindow/Cancel");
    g.Advance(2.0f);
    // With no scene to return to, cancelling must leave the very same scene object in place, not a
    // fresh copy of the menu.
    EXPECT_EQ(g.runtime.scenes().activeScene(), before);
    // The window is reused, so the button, the bar and the scene name have to be back in their
    // starting state. A bar left part full or a button left enabled would spoil the next load.
    EXPECT_FALSE(w.window->activeSelf());
    EXPECT_FALSE(w.next->gameObject()->activeSelf());
    EXPECT_FALSE(w.next->interactable());
    EXPECT_EQ(w.bar->fillAmount(), 0.0f);
    EXPECT_FALSE(g.runtime.scenes().HasPendingWork());
    EXPECT_EQ(LoadingManager::instance->loadingSceneName, "");

    // The window works again after a cancel.
    g.Tap("Canvas/Menu/Play");
    WaitForContinue(g, w, "Main Menu");
    g.Tap(kContinue);
    EXPECT_EQ(g.scene(), "Vehicle Selection");
}

TEST(LoadingWindow, SwitchSceneWithoutALoadIsLoggedAndHarmless)
{
    Game g;
    g.Open("Main Menu");
    uint64_t mark = Log::LastNumber();
    // Both operations are called with nothing loading; neither may change the scene or throw.
    ClassRegistry::Instance().Call(LoadingManager::instance.Get(), "SwitchScene", Json::array());
    ClassRegistry::Instance().Call(LoadingManager::instance.Get(), "CancelOperation", Json::array());
    g.Advance(0.5f);
    EXPECT_EQ(g.scene(), "Main Menu");
    EXPECT_TRUE(Log::Contains("no scene is being loaded", mark));
}

// Calls the manager by operation name without a tap, so a test need not close the windows lying
// over the menu first. The instance is read at each call and so follows a scene change.
Json CallLoader(std::string_view operation, Json args = Json::array())
{
    return ClassRegistry::Instance().Call(LoadingManager::instance.Get(), operation, args);
}

// A second LoadLevel while one runs replaces it: the first held load is dropped, the window
// follows the second, and a cancel afterwards finds one load to drop, not a routine left over.
TEST(LoadingWindow, SecondLoadLevelReplacesTheRunningOne)
{
    // Both endings get a Game of their own, so nothing from the first pass can reach the second.
    for (bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "then cancelled" : "then continued");
        Game g;
        g.Open("Main Menu");
        Scene* before = g.runtime.scenes().activeScene();
        Window w(g);
        CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""}));
        // A few frames let the first load get under way before it is replaced.
        g.runtime.StepFrames(3, kFrame);
        // Taken between the two calls, so the message about the dropped load must come from the
        // second.
        uint64_t mark = Log::LastNumber();
        CallLoader("LoadLevel", Json::array({"Level Selection", ""}));
        EXPECT_TRUE(Log::Contains("background load of 'Vehicle Selection' was dropped", mark));
        EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Level Selection");
        if (cancel)
        {
            CallLoader("CancelOperation");
            g.Advance(1.0f);
            // The first load had been replaced, so the cancel has one load to drop, and no scene
            // may arrive in the second after it.
            EXPECT_EQ(g.runtime.scenes().activeScene(), before);
            EXPECT_FALSE(w.window->activeSelf());
        }
        else
        {
            WaitForContinue(g, w, "Main Menu");
            g.Tap(kContinue);
            EXPECT_EQ(g.scene(), "Level Selection");
        }
        EXPECT_FALSE(g.runtime.scenes().HasPendingWork()) << "no held load is left for the rest of the run";
    }
}

// One way to arrive at a cancel with no load running. The name also becomes the last part of the
// test's name, so it must be unique and free of spaces and punctuation.
struct IdleCancelCase
{
    const char* name;
    std::function<void(Game&)> setUp; // leaves the window with no load running
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const IdleCancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class CancelWithNoLoad : public ::testing::TestWithParam<IdleCancelCase>
{
};

TEST_P(CancelWithNoLoad, DoesNothingAndReloadsNoScene)
{
    // Play asks for the menu's interstitial; under automation no ad network has one ready, so
    // no ad takes the taps below.
    RuntimeOptions options;
    options.automation = true;
    Game g(options);
    g.Open("Main Menu");
    g.Tap("Canvas/LanguageChooser/Panel/Close");
    g.Tap("Canvas/DailyRewardsWindow/Panel/Close");
    Scene* before = g.runtime.scenes().activeScene();
    Window w(g);
    // The cases try to leave a scene to return to behind, by setting the field or by passing the
    // name to a refused load. The cancel must therefore go by whether a load is running, not by
    // whether a name is set.
    GetParam().setUp(g);
    // Recorded, not assumed, because the cancel has to leave the window as this case left it.
    bool windowShown = w.window->activeSelf();
    // Taken after the set-up, so log lines from an earlier cancel in it do not count.
    uint64_t mark = Log::LastNumber();
    CallLoader("CancelOperation");
    g.Advance(1.0f);
    EXPECT_EQ(g.runtime.scenes().activeScene(), before) << "no stale scene was loaded";
    EXPECT_EQ(w.window->activeSelf(), windowShown);
    EXPECT_TRUE(Log::Contains("nothing to cancel", mark));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelWithNoLoad,
    ::testing::Values(IdleCancelCase{"NeverLoaded",
                                     [](Game&) {
                                         // Sets the field directly, with no LoadLevel before it.
                                         ClassRegistry::Instance().Set(LoadingManager::instance.Get(),
                                                                       "unloadSceneName", "Level Selection");
                                     }},
                      IdleCancelCase{"UnknownScene",
                                     [](Game&) {
                                         // The scene does not exist, so the call is refused and no
                                         // load starts.
                                         CallLoader("LoadLevel", Json::array({"Nowhere", "Level Selection"}));
                                     }},
                      IdleCancelCase{"AlreadyCancelled",
                                     [](Game& g)
                                     {
                                         CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""}));
                                         g.runtime.StepFrames(2, kFrame);
                                         CallLoader("CancelOperation");
                                         // Set after the cancel, so that the second cancel finds a
                                         // name although its load is gone.
                                         ClassRegistry::Instance().Set(LoadingManager::instance.Get(),
                                                                       "unloadSceneName", "Level Selection");
                                     }}),
    [](const ::testing::TestParamInfo<IdleCancelCase>& info) { return std::string(info.param.name); });

TEST(LoadingWindow, LoadOfAnUnknownSceneIsRefusedAndKeepsTheRunningLoad)
{
    Game g;
    g.Open("Main Menu");
    Window w(g);
    CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""}));
    uint64_t mark = Log::LastNumber();
    // The scene name has to be checked before the running load is touched. Both fields keep the
    // first call's values, or a later cancel would go to Main Menu for a load that was refused.
    CallLoader("LoadLevel", Json::array({"Nowhere", "Main Menu"}));
    EXPECT_TRUE(Log::Contains("'Nowhere'", mark));
    EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Vehicle Selection");
    EXPECT_EQ(LoadingManager::instance->unloadSceneName, "");
    WaitForContinue(g, w, "Main Menu");
    g.Tap(kContinue);
    EXPECT_EQ(g.scene(), "Vehicle Selection");
}

TEST(LoadingWindow, LoadOnAnInactiveManagerIsRefusedBeforeAnythingStarts)
{
    Game g;
    g.Open("Main Menu");
    Window w(g);
    // The instance still leads to the component after this, so the call reaches LoadLevel and the
    // refusal has to come from there.
    LoadingManager::instance->gameObject()->SetActive(false);
    uint64_t mark = Log::LastNumber();
    EXPECT_NO_THROW(CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""})));
    EXPECT_TRUE(Log::Contains("is inactive", mark));
    // A refusal that came after the window opened or the load began would leave a window or a held
    // load that nothing finishes.
    EXPECT_FALSE(w.window->activeSelf());
    EXPECT_FALSE(g.runtime.scenes().HasPendingWork());
}

TEST(LoadingWindow, AWindowDestroyedWithItsLoadHeldTakesTheLoadWithIt)
{
    Game g;
    g.Open("Main Menu");
    Window w(g);
    CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""}));
    // Waits until the load is complete and held, the state in which it would otherwise stay
    // pending for a button that is about to disappear.
    WaitForContinue(g, w, "Main Menu");
    Destroy(LoadingManager::instance.Get());
    // Destruction takes effect with the frame, so the pending work is checked after one step.
    g.runtime.Step(kFrame);
    EXPECT_FALSE(g.runtime.scenes().HasPendingWork());
    EXPECT_EQ(g.scene(), "Main Menu");
}

// Fields set to nothing through the registry leave the window usable: the load still reaches
// its continue button, or with no button, continues through SwitchScene.
TEST(LoadingWindow, UnsetBarAndButtonDoNotStopTheLoad)
{
    Game g;
    g.Open("Main Menu");
    auto& registry = ClassRegistry::Instance();
    // All three are cleared before the load starts, so LoadLevel meets them unset from its first
    // step. WaitForContinue cannot be used here, as the manager no longer drives the bar and
    // button it watches.
    for (const char* field : {"loadingBar", "LoadButton", "LoadingWindow"})
        registry.Set(LoadingManager::instance.Get(), field, nullptr);
    uint64_t mark = Log::LastNumber();
    CallLoader("LoadLevel", Json::array({"Vehicle Selection", ""}));
    // One second stands in for watching the button; the load must be ready by then for SwitchScene
    // to let it in.
    g.Advance(1.0f);
    EXPECT_FALSE(Log::Contains("failed", mark));
    CallLoader("SwitchScene");
    g.runtime.Step(kFrame);
    EXPECT_EQ(g.scene(), "Vehicle Selection");
}

// The play cycle as far as the flow carries it: the level list's choice reaches the level
// scene through the loader, and the level ends in the results scene at once.
TEST(LoadingWindow, LevelChosenOnTheLevelListIsSetUpInTheLevelScene)
{
    Game g;
    // The chosen level travels in the player prefs, while the loader is handed scene names alone.
    // It is written before the scenes open so that the level scene reads 4.
    PlayerPrefs::SetInt(game::kLevel, 4);
    g.Open("Level Selection");
    Window w(g);
    ClassRegistry::Instance().Call(LoadingManager::instance.Get(), "LoadLevel",
                                   Json::array({"Game Play", "Level Selection"}));
    WaitForContinue(g, w, "Level Selection");
    g.Tap(kContinue);
    ASSERT_EQ(g.scene(), "Game Play");
    auto* manager = g.Get<game::Game_Manager>("Game Manager");
    EXPECT_EQ(manager->levelNum, 4);
    EXPECT_TRUE(g.Object("Spawn Points/SpawnPoint4")->activeSelf());
    EXPECT_FALSE(g.Object("Spawn Points/SpawnPoint1")->activeSelf());
    // The end point sits under its parking point, so its own flag is not enough: the parents have
    // to be active too.
    EXPECT_TRUE(g.Object("Parking Points/ParkingPoint4/EndPoint")->activeInHierarchy());
    // Exactly one tagged end point may be found; a second would mean that another level's parking
    // point was left on.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("EndPoint").size(), 1u);
    auto* trigger = g.Get<BoxCollider>("Parking Points/ParkingPoint4/EndPoint");
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_EQ(trigger->gameObject()->layer(), eng::layers::Trigger);

    // The HUD's own completion flag ends the level.
    ClassRegistry::Instance().Call(g.Get<game::UIManager>("UIManager"), "LaterFun", Json::array());
    // One frame is enough because this change of scene does not go through the loading window and
    // its continue button.
    g.runtime.Step(gametest::kFrame);
    EXPECT_EQ(g.scene(), "Game Over") << "the results scene loads at once";
}

} // namespace
