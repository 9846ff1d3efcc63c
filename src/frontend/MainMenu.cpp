/*
 * Runs the main menu: it shows the cash, opens the panels and web pages, and leaves for the
 * garage. OnEnable prepares the screen and may open the daily rewards by itself; the other actions
 * start from the button handlers. Cash, sound switches and the privacy answer live in PlayerPrefs,
 * while the note that the rewards were already offered lives in a runtime service and so outlasts
 * this object. The privacy panel also keeps a flag on the shared CashText in step with its own
 * visibility.
 */
#include "frontend/MainMenu.h"

#include "ads/AdsLoader.h"
#include "flow/SceneNames.h"
#include "frontend/CashText.h"
#include "frontend/MenuCommon.h"
#include "frontend/SetLanguage.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/DailyRewardsCalendar.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

namespace game
{

using namespace eng;

Ref<MainMenu> MainMenu::instance;

namespace
{
// What the menu remembers for the whole launch (the runtime lives as long as the launch).
struct MenuLaunchState
{
    // Kept outside MainMenu because coming back to the menu may create a new component, which
    // would otherwise offer the calendar again.
    bool dailyRewardsOffered = false;
};
} // namespace

void MainMenu::OnEnable()
{
    Runtime::Current().Service<DeviceInfo>().SetKeepAwake(true);
    SetCashLabel();
    instance = this;
    ApplyPlayerSwitch(musicSource.Get(), kMusic);
    ApplyPlayerSwitch(soundSource.Get(), kSound);
    OfferDailyRewardOnce();
}

// The panel starts hidden and the stored answer is set to 1 on each start, whatever it held
// before.
void MainMenu::Start()
{
    PlayerPrefs::SetInt(kPrivacy, 1);
    Show(PrivacyPolicy.Get(), false);
    Show(HandImage.Get(), false);
}

void MainMenu::Update()
{
    SetCashLabel();
}

void MainMenu::SetCashLabel()
{
    if (ui::Text* label = EarningText.Get()) label->SetText(XpText(PlayerPrefs::GetInt(kEarning, 0)));
}

// Does nothing unless both the calendar and its window are bound, so the offer is not used up on a
// menu that could not show it.
void MainMenu::OfferDailyRewardOnce()
{
    DailyRewardsCalendar* calendar = DailyRewards.Get();
    if (calendar == nullptr || DailyRewardsWindow.Get() == nullptr) return;
    MenuLaunchState& launch = Runtime::Current().Service<MenuLaunchState>();
    // The flag is set only when the window really opens. If nothing can be claimed now, a later
    // OnEnable in the same launch may still make the offer.
    if (launch.dailyRewardsOffered || !calendar->CanClaim()) return;
    launch.dailyRewardsOffered = true;
    OpenDailyRewards();
}

void MainMenu::Play()
{
    if (AdsLoader* ads = AdsLoader::instance.Get()) ads->MainMenu_Ads();
    Show(Loading.Get(), true);
    LoadThroughWindow(kSceneVehicleSelection, "");
}

void MainMenu::RateUs()
{
    OpenAddressOf(StorePageAddress(Runtime::Current().Service<DeviceInfo>().packageId()));
}

void MainMenu::MoreApp()
{
    OpenAddressOf(Runtime::Current().settings().GetString("/menu/developerAddress", ""));
}

// The answer is stored as 1 as soon as the page has been asked for; whether it opened is not
// looked at.
void MainMenu::VisitWeb()
{
    OpenAddressOf(Runtime::Current().settings().GetString("/menu/policyAddress", ""));
    PlayerPrefs::SetInt(kPrivacy, 1);
}

// Raises the Privacy flag on the currency bar before the panel appears; AcceptFunc lowers it
// again. A new way to close the panel must lower it too, or the flag stays set.
void MainMenu::PrivacyPolicyOpen()
{
    Show(HandImage.Get(), false);
    if (CashText* bar = CashText::instance.Get()) bar->Privacy = true;
    Show(PrivacyPolicy.Get(), true);
}

void MainMenu::AcceptFunc()
{
    if (CashText* bar = CashText::instance.Get()) bar->Privacy = false;
    Show(PrivacyPolicy.Get(), false);
    PlayerPrefs::SetInt(kPrivacy, 1);
}

void MainMenu::OpenDailyRewards()
{
    Show(DailyRewardsWindow.Get(), true);
    if (GameObject* window = DailyRewardsWindow.Get()) PunchFirstChild(window, 0.3f, 0.6f);
}

void MainMenu::CloseDailyRewards()
{
    Show(DailyRewardsWindow.Get(), false);
}

// Tests the chooser first because it is drawn above the calendar. With both open, one call closes
// the chooser and a second the calendar; a third returns false, leaving the request to the caller.
bool MainMenu::CloseTopOverlay()
{
    SetLanguage* chooser = LanguageChooser.Get();
    if (chooser != nullptr && chooser->gameObject()->activeSelf())
    {
        chooser->Close();
        return true;
    }
    GameObject* calendar = DailyRewardsWindow.Get();
    if (calendar != nullptr && calendar->activeSelf())
    {
        CloseDailyRewards();
        return true;
    }
    return false;
}

void MainMenu::Bind(Binder<MainMenu>& b)
{
    b.MB_FIELD(Loading)
        .MB_FIELD(PrivacyPolicy)
        .MB_FIELD(HandImage)
        .MB_STATIC(instance)
        .MB_FIELD(musicSource)
        .MB_FIELD(soundSource)
        .MB_FIELD(EarningText)
        .MB_FIELD(DailyRewardsWindow)
        .MB_FIELD(DailyRewards)
        .MB_FIELD(LanguageChooser)
        .MB_OP(Play)
        .MB_OP(RateUs)
        .MB_OP(MoreApp)
        .MB_OP(VisitWeb)
        .MB_OP(PrivacyPolicyOpen)
        .MB_OP(AcceptFunc)
        .MB_OP(OpenDailyRewards)
        .MB_OP(CloseDailyRewards);
}

REGISTER_CLASS(MainMenu, eng::Behaviour);

} // namespace game
