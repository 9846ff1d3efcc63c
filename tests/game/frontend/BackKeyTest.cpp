/*
 * Checks what one press of the device back key does on the main menu, the garage and the level
 * list. Each table row gives a scene, a step that opens something and a check; one parameterised
 * test loads the scene, lets a frame run, opens, lets another frame run, presses and checks. The
 * checks compare flags on the currency bar and the screen scripts, the active state of canvas
 * objects, and the scene names held by the loading manager. Two more tests reuse the same fixture
 * for the bar's cash labels, its free-cash offer and the opening animation of its dialogs.
 */
#include "flow/LoadingManager.h"
#include "frontend/CashText.h"
#include "frontend/GameSettingsManager.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/SetLanguage.h"
#include "frontend/VehicleSelection.h"
#include "game/frontend/FrontendTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Reachability.h"
#include "platform/device/Toast.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::CashText;
using gametest::Game;

// The member g is initialised before the constructor body runs, so the game already exists when
// the preference is written and the scene opened. The helpers go through static instances or
// object paths and check nothing, so they need the scene to be open.
struct Screen
{
    // A returning player: the language is chosen, so the chooser starts closed; the calendar,
    // which offers itself on the day's first menu, is closed after the first frame.
    explicit Screen(const char* scene)
    {
        // Must come before Open: the chooser decides from this value, as the scene starts, whether
        // to stay open.
        PlayerPrefs::SetInt(game::kIsLanguageSelected, 1);
        g.Open(scene);
    }
    void FirstFrame()
    {
        g.runtime.Step(gametest::kFrame); // the screen's first frame (the main menu's Start)
        // The pointer is tested because the garage and level rows run this too. A calendar left
        // open would take the back press itself, and the row that expects the quit question would
        // fail.
        if (game::MainMenu* menu = game::MainMenu::instance.Get()) menu->CloseDailyRewards();
    }
    CashText& bar() { return *CashText::instance; }
    bool open(const char* path) { return g.Object(path)->activeSelf(); }
    // Empty as long as no scene change was asked for, which is how rows state that the press
    // stayed on the screen.
    std::string loading() { return game::LoadingManager::instance->loadingSceneName; }
    Game g{fronttest::NoAds()};
};

// What is open before the press, and what the press must leave.
struct BackCase
{
    const char* name;
    const char* scene;
    // Plain function pointers: a row's lambdas can capture nothing, so whatever they need comes
    // from the Screen argument or a static instance.
    void (*open)(Screen&);
    void (*check)(Screen&);
};

class BackKey : public ::testing::TestWithParam<BackCase>
{
};

TEST_P(BackKey, ClosesOneDialogOrLeavesByTheScreensRule)
{
    const BackCase& c = GetParam();
    Screen s(c.scene);
    s.FirstFrame();
    c.open(s);
    // Gives the opened dialog a frame of its own, so that opening and pressing don't fall into the
    // same frame. PressBack then injects the key and steps once, and the check sees the state
    // right after that frame.
    s.g.runtime.Step(gametest::kFrame);
    fronttest::PressBack(s.g);
    c.check(s);
}

// Dereferences the instance unchecked, so only rows that open the garage scene may call it.
game::VehicleSelection& GarageScript()
{
    return *game::VehicleSelection::instance;
}

// The same condition holds here: call it only from rows that open the level list.
game::LevelSelection& Levels()
{
    return *game::LevelSelection::instance;
}

// The name of a row becomes part of a test name, so it must be unique and hold only letters,
// digits or underscores. Rows don't affect each other, as each run builds its own Screen.
const BackCase kCases[] = {
    {"MenuNothingOpenAsksToQuit", "Main Menu", [](Screen&) {},
     [](Screen& s)
     {
         // On the menu the press raises the quit question; the empty loading name shows that it
         // starts no scene change.
         EXPECT_TRUE(s.bar().isexit);
         EXPECT_TRUE(s.open("Canvas/ExitDialoge"));
         EXPECT_EQ(s.loading(), "");
     }},
    {"MenuExitOpenClosesIt", "Main Menu", [](Screen& s) { s.bar().ExitFunc(); },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().isexit);
         EXPECT_FALSE(s.open("Canvas/ExitDialoge"));
     }},
    {"MenuSettingsOpenCancelsAndCloses", "Main Menu",
     [](Screen& s)
     {
         s.bar().SettingFunc();
         s.g.runtime.Step(gametest::kFrame);
         // Changes the music while the dialog is open, so that closing by the back key has
         // something to undo. The check then wants the Music object active and the stored value at
         // 0.
         game::GameSettingsManager::instance->SetMusic(1);
     },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().issetting);
         EXPECT_FALSE(s.open("Canvas/SettingDialoge"));
         EXPECT_TRUE(s.open("Music")) << "the cancel put the music player back on";
         EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
     }},
    {"MenuFreeCashOpenClosesIt", "Main Menu", [](Screen& s) { s.bar().WatchVideoFuncShow(); },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().isfreecash);
         EXPECT_FALSE(s.open("Canvas/WatchVideo"));
     }},
    {"MenuPrivacyPanelClosesWithoutAccepting", "Main Menu",
     [](Screen&) { game::MainMenu::instance->PrivacyPolicyOpen(); },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().Privacy);
         EXPECT_FALSE(s.open("Canvas/PrivacyPolicy"));
         EXPECT_FALSE(s.bar().isexit);
     }},
    {"MenuLanguageChooserClosesBeforeAnythingElse", "Main Menu",
     [](Screen&)
     {
         // Two overlays are open at once to fix their order: the press takes the chooser and must
         // leave the calendar for the next one.
         game::MainMenu::instance->OpenDailyRewards();
         game::MainMenu::instance->LanguageChooser->Open();
     },
     [](Screen& s)
     {
         EXPECT_FALSE(s.open("Canvas/LanguageChooser"));
         EXPECT_TRUE(s.open("Canvas/DailyRewardsWindow")) << "one overlay per press";
         EXPECT_FALSE(s.bar().isexit);
     }},
    {"MenuCalendarClosesWithoutAskingToQuit", "Main Menu",
     [](Screen&) { game::MainMenu::instance->OpenDailyRewards(); },
     [](Screen& s)
     {
         EXPECT_FALSE(s.open("Canvas/DailyRewardsWindow"));
         EXPECT_FALSE(s.bar().isexit);
         EXPECT_FALSE(s.open("Canvas/ExitDialoge"));
     }},
    {"MenuSettingsAndFreeCashTogetherDoNothing", "Main Menu",
     [](Screen& s)
     {
         // With both flags set, the press closes neither dialog and doesn't fall through to the
         // quit question.
         s.bar().SettingFunc();
         s.bar().WatchVideoFuncShow();
     },
     [](Screen& s)
     {
         EXPECT_TRUE(s.bar().issetting);
         EXPECT_TRUE(s.bar().isfreecash);
         EXPECT_FALSE(s.bar().isexit);
     }},
    {"GarageNothingOpenLeavesForTheMenu", "Vehicle Selection", [](Screen&) {},
     [](Screen& s)
     {
         // The garage asks nothing before leaving: with no dialog open, the press requests the
         // menu and names the garage as the scene to unload.
         EXPECT_EQ(s.loading(), "Main Menu");
         EXPECT_EQ(game::LoadingManager::instance->unloadSceneName, "Vehicle Selection");
     }},
    {"GarageSettingsOpenClosesIt", "Vehicle Selection", [](Screen& s) { s.bar().SettingFunc(); },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().issetting);
         EXPECT_FALSE(s.open("Canvas/SettingDialoge"));
         EXPECT_EQ(s.loading(), "");
     }},
    {"GarageFreeCashClosesEvenWithTheCashDialogOpen", "Vehicle Selection",
     [](Screen& s)
     {
         s.bar().WatchVideoFuncShow();
         // Moves to the second bike, which a fresh profile neither owns nor can pay for, so
         // SelectBtn raises the insufficient-cash dialog on top of the free-cash offer.
         GarageScript().RightBtnFun();
         GarageScript().SelectBtn(); // not enough cash
     },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().isfreecash);
         EXPECT_TRUE(GarageScript().IsInsufficient);
     }},
    {"GarageBuyConfirmationClosesOnlyThat", "Vehicle Selection",
     [](Screen&)
     {
         // Enough cash for the second bike; without it BuyBtn would open no confirmation and the
         // row would test an empty screen.
         PlayerPrefs::SetInt("Earning", 100000);
         GarageScript().RightBtnFun();
         GarageScript().BuyBtn();
     },
     [](Screen& s)
     {
         EXPECT_FALSE(GarageScript().IsUnlock);
         EXPECT_FALSE(s.open("Canvas/UnLockDialoge"));
         EXPECT_EQ(s.loading(), "");
     }},
    {"GarageInsufficientCashCloses", "Vehicle Selection",
     [](Screen&)
     {
         GarageScript().RightBtnFun();
         GarageScript().SelectBtn();
     },
     [](Screen& s)
     {
         EXPECT_FALSE(GarageScript().IsInsufficient);
         EXPECT_FALSE(s.open("Canvas/InsufficientCashDialoge"));
     }},
    {"GarageBothPurchaseDialogsDoNothing", "Vehicle Selection",
     [](Screen&)
     {
         // Sets the flags directly, as the row is about how the key handler treats the pair and
         // needs no dialog object on screen.
         GarageScript().IsUnlock = true;
         GarageScript().IsInsufficient = true;
     },
     [](Screen& s)
     {
         EXPECT_TRUE(GarageScript().IsUnlock);
         EXPECT_TRUE(GarageScript().IsInsufficient);
         EXPECT_EQ(s.loading(), "");
     }},
    {"LevelsFreeCashCloses", "Level Selection",
     [](Screen& s)
     {
         s.bar().WatchVideoFuncShow();
         // Level 9 is locked in a fresh profile, where only level 1 is open, so this raises the
         // lock dialog beside the free-cash offer.
         Levels().LevelNo(9);
     },
     [](Screen& s)
     {
         EXPECT_FALSE(s.bar().isfreecash);
         EXPECT_TRUE(Levels().IsLocked) << "one dialog per press";
     }},
    {"LevelsLockedDialogCloses", "Level Selection", [](Screen&) { Levels().LevelNo(9); },
     [](Screen& s)
     {
         EXPECT_FALSE(Levels().IsLocked);
         EXPECT_FALSE(s.open("Canvas/LockDialoge"));
         EXPECT_EQ(s.loading(), "");
     }},
    {"LevelsNothingOpenLeavesForTheGarage", "Level Selection", [](Screen& s) { s.bar().SettingFunc(); },
     [](Screen& s)
     {
         // In the garage an open settings dialog is closed and nothing loads; here the same dialog
         // is open and the press still leaves the screen.
         EXPECT_EQ(s.loading(), "Vehicle Selection") << "the settings flag is not read here";
         EXPECT_EQ(game::LoadingManager::instance->unloadSceneName, "Level Selection");
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKey, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurrencyBar, FollowsTheCashWithinAFrameAndRefusesFreeCashOffline)
{
    Screen s("Level Selection");
    // Written straight to the preferences, past the bar; after a single frame both labels must
    // show it, each with its own spelling of the unit.
    PlayerPrefs::SetInt("Earning", 321);
    s.g.runtime.Step(gametest::kFrame);
    EXPECT_EQ(s.bar().EarningTxt->text(), "321 xp's");
    EXPECT_EQ(Levels().LevelCashText->text(), "321 Xp's");

    s.g.Tap("Canvas/CurrencyBar/FreeCash");
    ASSERT_TRUE(s.bar().isfreecash);
    s.g.runtime.Service<Reachability>().SetOverride(false);
    s.g.Tap("Canvas/WatchVideo/Panel/Watch");
    EXPECT_TRUE(s.bar().isfreecash) << "the offer stays open";
    EXPECT_EQ(s.g.runtime.Service<Toast>().currentText(), "No Internet");
    // Still 0, so the offline tap recorded no request; the same tap made online below turns it to
    // 1 and closes the offer.
    EXPECT_EQ(PlayerPrefs::GetInt("FreeCash"), 0);

    s.g.runtime.Service<Reachability>().SetOverride(true);
    s.g.Tap("Canvas/WatchVideo/Panel/Watch");
    EXPECT_FALSE(s.bar().isfreecash);
    EXPECT_EQ(PlayerPrefs::GetInt("FreeCash"), 1) << "the free-cash video was asked for";
}

TEST(CurrencyBar, DialogsPunchInAndEndOnTheirOwnScale)
{
    Screen s("Main Menu");
    s.bar().ExitFunc(); // the bar's X, which the first start's chooser covers
    s.g.runtime.Step(gametest::kFrame);
    Transform* panel = s.g.Object("Canvas/ExitDialoge/Panel")->transform();
    // Keeps the largest width seen over 20 frames, because the punch swells and falls back and one
    // sample could miss its peak. The resting scale is 1, so a value above 1.8 has to come from
    // the animation.
    float widest = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        widest = std::max(widest, panel->localScale().x);
        EXPECT_EQ(panel->localScale().z, 1.0f) << "no punch in depth";
        s.g.runtime.Step(gametest::kFrame);
    }
    EXPECT_GT(widest, 1.8f) << "the pop of 1.5 under way";
    s.g.Advance(1.0f);
    // Exact equality on purpose: the punch must leave no remainder in the scale once it has ended.
    EXPECT_EQ(panel->localScale(), Vec3(1.0f));
    // The backdrop takes a tap without closing anything (its flag stays true with it).
    auto* events = ui::EventSystem::current();
    GameObject* corner = events->WidgetAt({4.0f, 4.0f});
    // Proves that the point lies on the backdrop and not on the panel; otherwise the tap below
    // would test another widget.
    ASSERT_EQ(corner, s.g.Object("Canvas/ExitDialoge")) << (corner ? corner->name() : "nothing");
    s.g.runtime.input().InjectPointer(1, {4.0f, 4.0f}, PointerPhase::Began);
    s.g.runtime.input().InjectPointer(1, {4.0f, 4.0f}, PointerPhase::Ended);
    s.g.runtime.Step(gametest::kFrame);
    EXPECT_TRUE(s.bar().isexit);
    EXPECT_TRUE(s.open("Canvas/ExitDialoge"));
}

} // namespace
