/*
 * Keeps the cash label equal to the stored balance and turns each press of the back key into one
 * step back. Update reads the key and OnBackKey picks a handler by the active scene's name; the
 * handler closes an open dialog or, with none open, leaves the scene or, on the main menu, asks
 * about quitting. The handlers decide by flags, some here and some on the LevelSelection and
 * VehicleSelection instances, so code that shows or hides a dialog must change its flag as well.
 */
#include "frontend/CashText.h"

#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "flow/SceneNames.h"
#include "frontend/GameSettingsManager.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuCommon.h"
#include "frontend/VehicleSelection.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<CashText> CashText::instance;

namespace
{
constexpr float kDialogPunch = 1.5f;
} // namespace

void CashText::Awake()
{
    SetCashLabel();
    instance = this;
}

// The balance is read again each frame, so a change made by any other code shows up without a
// notification.
void CashText::Update()
{
    SetCashLabel();
    ui::EventSystem* events = ui::EventSystem::current();
    if (events == nullptr || !events->backKeyPressed()) return;
    OnBackKey();
}

void CashText::SetCashLabel()
{
    // The bar's own unit is written in lower case, unlike the screens' labels.
    if (ui::Text* label = EarningTxt.Get())
        label->SetText(fmt::format("{} xp's", PlayerPrefs::GetInt(kEarning, 0)));
}

// Scenes other than these three ignore the key.
void CashText::OnBackKey()
{
    Scene* active = Runtime::Current().scenes().activeScene();
    if (active == nullptr) return;
    const std::string& scene = active->name();
    if (scene == kSceneLevelSelection)
        BackOnLevelSelection();
    else if (scene == kSceneVehicleSelection)
        BackOnVehicleSelection();
    else if (scene == kSceneMainMenu)
        BackOnMainMenu();
}

void CashText::BackOnLevelSelection()
{
    LevelSelection* levels = LevelSelection::instance.Get();
    // The offer is tested before the lock message, so with both open the first press closes the
    // offer and the second the message.
    if (isfreecash)
    {
        CloseFreeCash();
    }
    else if (levels != nullptr && levels->IsLocked)
    {
        levels->IsLocked = false;
        Show(levels->LockDialoge.Get(), false);
    }
    else
    {
        HideBannerAd();
        if (levels != nullptr) Show(levels->Loading.Get(), true);
        LoadThroughWindow(kSceneVehicleSelection, kSceneLevelSelection);
    }
}

// Each branch spells out the flags it needs, and a combination that matches none leaves the press
// without effect. The free-cash branch does not test insufficient: with the offer open over that
// message, one press closes the offer and the next one the message.
void CashText::BackOnVehicleSelection()
{
    VehicleSelection* garage = VehicleSelection::instance.Get();
    const bool unlock = garage != nullptr && garage->IsUnlock;
    const bool insufficient = garage != nullptr && garage->IsInsufficient;
    if (issetting && !isfreecash && !unlock && !insufficient)
    {
        CloseSettings();
    }
    else if (!issetting && isfreecash && !unlock)
    {
        CloseFreeCash();
    }
    else if (!issetting && !isfreecash && unlock && !insufficient)
    {
        garage->IsUnlock = false;
        Show(garage->UnLockDialoge.Get(), false);
    }
    else if (!issetting && !isfreecash && !unlock && insufficient)
    {
        garage->IsInsufficient = false;
        Show(garage->InsufficientCashDialoge.Get(), false);
    }
    else if (!issetting && !isfreecash && !unlock && !insufficient)
    {
        HideBannerAd();
        if (garage != nullptr) Show(garage->Loading.Get(), true);
        LoadThroughWindow(kSceneMainMenu, kSceneVehicleSelection);
    }
}

void CashText::BackOnMainMenu()
{
    // The menu's own overlays cover the bar's dialogs, so the key closes them first.
    if (MainMenu* menu = MainMenu::instance.Get(); menu != nullptr && menu->CloseTopOverlay()) return;
    // The exit question opens only when none of the bar's flags is set; once open, it is the first
    // to be closed, whatever the other flags say.
    if (!isexit && !issetting && !isfreecash && !Privacy)
    {
        OpenExit();
    }
    else if (isexit)
    {
        ExitNo();
    }
    else if (issetting && !isfreecash && !Privacy)
    {
        CloseSettings();
    }
    else if (isfreecash && !issetting && !Privacy)
    {
        CloseFreeCash();
    }
    else if (Privacy && !issetting && !isfreecash)
    {
        MainMenu* menu = MainMenu::instance.Get();
        GameObject* panel = menu != nullptr ? menu->PrivacyPolicy.Get() : nullptr;
        // Flag and panel change together, and only if the panel is really showing.
        if (panel != nullptr && panel->activeSelf())
        {
            Privacy = false;
            panel->SetActive(false);
        }
    }
}

void CashText::OpenExit()
{
    isexit = true;
    Show(ExitDialoge.Get(), true);
    PunchFirstChild(ExitDialoge.Get(), kDialogPunch);
}

// Cancelling puts back the values read when the dialog opened: a graphics level previewed at 2
// over a stored 0 returns to 0.
void CashText::CloseSettings()
{
    issetting = false;
    if (GameObject* dialog = SettingDialoge.Get())
    {
        if (auto* settings = dialog->GetComponent<GameSettingsManager>()) settings->CancelSettings();
        dialog->SetActive(false);
    }
}

void CashText::CloseFreeCash()
{
    isfreecash = false;
    Show(WatchVideo.Get(), false);
}

void CashText::ExitFunc()
{
    OpenExit();
}

void CashText::ExitYes()
{
    Runtime::Current().Service<DeviceInfo>().Quit();
}

void CashText::ExitNo()
{
    Show(ExitDialoge.Get(), false);
    isexit = false;
}

void CashText::SettingFunc()
{
    Show(SettingDialoge.Get(), true);
    PunchFirstChild(SettingDialoge.Get(), kDialogPunch);
    issetting = true;
}

// Unlike CloseSettings, this does not call CancelSettings, so the levels and switches stay as last
// applied.
void CashText::SettingFuncBack()
{
    Show(SettingDialoge.Get(), false);
    issetting = false;
}

void CashText::WatchVideoFuncShow()
{
    Show(WatchVideo.Get(), true);
    PunchFirstChild(WatchVideo.Get(), kDialogPunch);
    isfreecash = true;
}

void CashText::WatchVideoFunc()
{
    Show(WatchVideo.Get(), false);
    isfreecash = false;
}

void CashText::FreeCashAd()
{
    // Checked first, so that without a network the offer stays open and the player can try again.
    if (!IsNetworkReachable())
    {
        ShowToast("No Internet");
        return;
    }
    // The offer and its flag are cleared before the ad is requested, so the back key no longer
    // sees an open offer afterwards.
    CloseFreeCash();
    if (AdsLoader* ads = AdsLoader::instance.Get()) ads->FreeCash();
}

void CashText::Bind(Binder<CashText>& b)
{
    b.MB_FIELD(EarningTxt)
        .MB_FIELD(isexit)
        .MB_FIELD(issetting)
        .MB_FIELD(isfreecash)
        .MB_FIELD(Privacy)
        .MB_FIELD(ExitDialoge)
        .MB_FIELD(SettingDialoge)
        .MB_FIELD(WatchVideo)
        .MB_STATIC(instance)
        .MB_OP(ExitFunc)
        .MB_OP(ExitYes)
        .MB_OP(ExitNo)
        .MB_OP(SettingFunc)
        .MB_OP(SettingFuncBack)
        .MB_OP(WatchVideoFuncShow)
        .MB_OP(WatchVideoFunc)
        .MB_OP(FreeCashAd);
}

REGISTER_CLASS(CashText, eng::Behaviour);

} // namespace game
