/*
 * Runs the garage, where the player steps through bikes, buys them and picks one to ride. carindex
 * is the shared state: the arrows move it, and the labels, bars, light and buttons are all drawn
 * from it. A purchase goes from SelectBtn or BuyBtn through OpenUnlockDialog to UnlockYes, which
 * alone spends cash and marks a bike as owned. Ownership, cash and the picked bike are kept in
 * PlayerPrefs. Handlers that use carindex first call ShownIndexValid, because the helpers behind
 * them rely on it.
 */
#include "frontend/VehicleSelection.h"

#include "flow/SceneNames.h"
#include "frontend/MenuCommon.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Earning.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<VehicleSelection> VehicleSelection::instance;

namespace
{
constexpr float kGarageDialogPunch = 1.3f;

// An index outside the list gives 0 instead of failing, so a rating list shorter than the bikes
// draws an empty bar.
int At(const std::vector<int>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

template <typename T>
T* At(const std::vector<Ref<T>>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}

// Ratings run on a scale of 100 while the bar takes a fraction: 75 fills it to 0.75.
void Fill(ui::Image* bar, int rating)
{
    if (bar != nullptr) bar->SetFillAmount(static_cast<float>(rating) / 100.0f);
}
} // namespace

void VehicleSelection::OnEnable()
{
    Runtime::Current().Service<DeviceInfo>().SetKeepAwake(true);
    instance = this;
    Time::SetTimeScale(1.0f);
    // Bike 0 is marked as owned at every opening, so the player has a bike to ride even with a
    // fresh profile.
    PlayerPrefs::SetInt(CarKey(0), 1);
    SetEarningLabel();
    if (!ShownIndexValid("opening")) return;
    SetPriceLabel();
    Show(At(Cars, carindex), true);
    ShowLight(true);
    SetStatBars();
    ApplyPlayerSwitch(musicSource.Get(), kMusic);
    ApplyPlayerSwitch(soundSource.Get(), kSound);
}

void VehicleSelection::Update()
{
    SetEarningLabel();
}

// Logs the refused operation by name and returns false, so each handler can stop before it changes
// anything. With 4 bikes, 0 to 3 pass and 4 does not.
bool VehicleSelection::ShownIndexValid(const char* operation) const
{
    if (carindex >= 0 && carindex < Count()) return true;
    Log::Error(fmt::format("VehicleSelection: {} with bike {} outside 0..{}; nothing done", operation,
                           carindex, Count() - 1));
    return false;
}

bool VehicleSelection::Owned(int index) const
{
    return PlayerPrefs::GetInt(CarKey(index), 0) == 1;
}

int VehicleSelection::PriceOf(int index) const
{
    return At(Price, index);
}

void VehicleSelection::SetEarningLabel()
{
    if (ui::Text* label = EarningText.Get()) label->SetText(XpText(PlayerPrefs::GetInt(kEarning, 0)));
}

// Only the upper end of CarNames is tested, as the callers have already ruled out a negative
// carindex. A bike beyond that list gets an empty name.
void VehicleSelection::SetPriceLabel()
{
    if (ui::Text* label = PriceText.Get())
        label->SetText(Owned(carindex) ? std::string("OWNED") : XpText(PriceOf(carindex)));
    if (ui::Text* name = NameText.Get())
        name->SetText(carindex < static_cast<int>(CarNames.size()) ? CarNames[static_cast<size_t>(carindex)]
                                                                   : std::string());
}

void VehicleSelection::SetStatBars()
{
    Fill(Speed.Get(), At(SpeedValue, carindex));
    Fill(Acceleration.Get(), At(AccelerationValue, carindex));
    Fill(Handle.Get(), At(HandleValue, carindex));
    Fill(Grip.Get(), At(GripValue, carindex));
}

void VehicleSelection::SetSelectBuyPair()
{
    const bool owned = Owned(carindex);
    Show(selectbtn.Get(), owned);
    Show(Buybtn.Get(), !owned);
}

// Acts on the bike carindex points at now. The arrows therefore switch the light off before they
// change the index and on after it; otherwise the old light would stay lit.
void VehicleSelection::ShowLight(bool on)
{
    Show(At(Lights, carindex), on);
}

void VehicleSelection::ShowPriceLabel(bool shown)
{
    if (ui::Text* label = PriceText.Get()) label->gameObject()->SetActive(shown);
}

void VehicleSelection::LeftBtnFun()
{
    if (!ShownIndexValid("LeftBtnFun")) return;
    ShowPriceLabel(false);
    // Already at the first bike, so the index stays put and only the arrows are set.
    if (carindex < 1)
    {
        Show(LeftBtn.Get(), false);
        Show(RightBtn.Get(), true);
    }
    else
    {
        ShowLight(false);
        carindex -= 1;
        SetStatBars();
        ShowPriceLabel(true);
        ShowLight(true);
        SetPriceLabel();
        Show(RightBtn.Get(), true);
        // Stepping from bike 1 to 0 reaches the start, so the left arrow goes away while the right
        // one stays.
        if (carindex <= 0)
        {
            Show(LeftBtn.Get(), false);
            Show(RightBtn.Get(), true);
        }
    }
    SetSelectBuyPair();
}

void VehicleSelection::RightBtnFun()
{
    if (!ShownIndexValid("RightBtnFun")) return;
    ShowPriceLabel(false);
    if (carindex < Count() - 1)
    {
        ShowLight(false);
        carindex += 1;
        SetStatBars();
        ShowPriceLabel(true);
        ShowLight(true);
        SetPriceLabel();
        Show(LeftBtn.Get(), true);
    }
    // Tested after the move, so arriving at the end hides the arrow at once: with 4 bikes, going
    // from 2 to 3 hides the right one.
    if (carindex == Count() - 1)
    {
        Show(RightBtn.Get(), false);
        Show(LeftBtn.Get(), true);
    }
    SetSelectBuyPair();
}

// Sets IsUnlock, which UnlockYes demands; showing the dialog without it would make the
// confirmation refuse to buy.
void VehicleSelection::OpenUnlockDialog()
{
    IsUnlock = true;
    Show(UnLockDialoge.Get(), true);
    PunchFirstChild(UnLockDialoge.Get(), kGarageDialogPunch);
}

// Has three outcomes: an owned bike is stored under kVehicle and the level list loads, an
// affordable one opens the confirmation, and any other opens the cash notice. At a price of 500, a
// balance of 500 is enough and 499 is not.
void VehicleSelection::SelectBtn()
{
    if (!ShownIndexValid("SelectBtn")) return;
    const int i = carindex;
    if (Owned(i))
    {
        HideBannerAd();
        Show(instance.Get() != nullptr ? instance->Loading.Get() : Loading.Get(), true);
        LoadThroughWindow(kSceneLevelSelection, "");
        PlayerPrefs::SetInt(kVehicle, i);
        return;
    }
    if (PlayerPrefs::GetInt(kEarning, 0) >= PriceOf(i))
    {
        OpenUnlockDialog();
        return;
    }
    IsInsufficient = true;
    Show(InsufficientCashDialoge.Get(), true);
    PunchFirstChild(InsufficientCashDialoge.Get(), kGarageDialogPunch);
}

// With too little cash nothing happens here; the notice about it belongs to SelectBtn.
void VehicleSelection::BuyBtn()
{
    if (!ShownIndexValid("BuyBtn")) return;
    if (PlayerPrefs::GetInt(kEarning, 0) >= PriceOf(carindex)) OpenUnlockDialog();
}

void VehicleSelection::UnlockYes()
{
    if (!ShownIndexValid("UnlockYes")) return;
    const int i = carindex;
    const int price = PriceOf(i);
    // The confirmation is the only way in; a second tap or a call from outside must not spend
    // again or drive the balance below zero.
    if (!IsUnlock)
    {
        Log::Warning("VehicleSelection: UnlockYes without an open confirmation; nothing bought");
        return;
    }
    // Ownership and cash are read again because they may have changed since the dialog opened. A
    // refusal also closes the dialog and clears IsUnlock, so the next try starts from the buttons.
    if (Owned(i) || PlayerPrefs::GetInt(kEarning, 0) < price)
    {
        Log::Warning(fmt::format("VehicleSelection: bike {} is owned or beyond the cash; nothing bought", i));
        IsUnlock = false;
        Show(UnLockDialoge.Get(), false);
        return;
    }
    // Cleared before the cash is touched, so a repeated call stops at the check above and the
    // price is taken once.
    IsUnlock = false;
    ShowPriceLabel(false);
    PlayerPrefs::SetInt(CarKey(i), 1);
    Show(UnLockDialoge.Get(), false);
    // The price goes in as a negative amount: with 1200 in cash and a price of 500, -500 is added.
    // SetEarningLabel below then shows the new balance without waiting for Update.
    AddToEarning(-price);
    ShowPriceLabel(true);
    if (ui::Text* label = PriceText.Get()) label->SetText("OWNED");
    SetEarningLabel();
    Show(Buybtn.Get(), false);
    Show(selectbtn.Get(), true);
}

// Clearing IsUnlock withdraws the confirmation, so a later UnlockYes buys nothing until the dialog
// is opened again.
void VehicleSelection::UnlockNo()
{
    IsUnlock = false;
    Show(UnLockDialoge.Get(), false);
}

void VehicleSelection::insufficientcashok()
{
    IsInsufficient = false;
    Show(InsufficientCashDialoge.Get(), false);
}

// Leaves without writing kVehicle, so the bike picked earlier stays the stored one even if another
// is on show.
void VehicleSelection::Back()
{
    HideBannerAd();
    Show(instance.Get() != nullptr ? instance->Loading.Get() : Loading.Get(), true);
    LoadThroughWindow(kSceneMainMenu, "");
}

void VehicleSelection::Bind(Binder<VehicleSelection>& b)
{
    b.MB_FIELD(Loading)
        .MB_FIELD(UnLockDialoge)
        .MB_FIELD(InsufficientCashDialoge)
        .MB_FIELD(Cars)
        .MB_FIELD(Lights)
        .MB_FIELD(Price)
        .MB_FIELD(Speed)
        .MB_FIELD(Acceleration)
        .MB_FIELD(Handle)
        .MB_FIELD(Grip)
        .MB_FIELD(SpeedValue)
        .MB_FIELD(AccelerationValue)
        .MB_FIELD(HandleValue)
        .MB_FIELD(GripValue)
        .MB_FIELD(PriceText)
        .MB_FIELD(EarningText)
        .MB_FIELD(LeftBtn)
        .MB_FIELD(RightBtn)
        .MB_FIELD(Buybtn)
        .MB_FIELD(carindex)
        .MB_FIELD(musicSource)
        .MB_FIELD(soundSource)
        .MB_FIELD(selectbtn)
        .MB_FIELD(IsUnlock)
        .MB_FIELD(IsInsufficient)
        .MB_STATIC(instance)
        .MB_FIELD(CarNames)
        .MB_FIELD(NameText)
        .MB_OP(LeftBtnFun)
        .MB_OP(RightBtnFun)
        .MB_OP(SelectBtn)
        .MB_OP(BuyBtn)
        .MB_OP(UnlockYes)
        .MB_OP(UnlockNo)
        .MB_OP(insufficientcashok)
        .MB_OP(Back);
}

REGISTER_CLASS(VehicleSelection, eng::Behaviour);

} // namespace game
