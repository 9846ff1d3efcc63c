#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>
#include <vector>

namespace eng::ui
{
class Image;
class Text;
} // namespace eng::ui

namespace game
{

// The garage: browse the bikes one at a time with their price and four stat bars, buy one with
// cash and choose an owned one for the next level. The lists are parallel, indexed by the bike
// index of the level scene's vehicle list.
class VehicleSelection : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> Loading;                 // overlay shown before a scene change
    eng::Ref<eng::GameObject> UnLockDialoge;           // buy confirmation; first child is the panel
    eng::Ref<eng::GameObject> InsufficientCashDialoge; // not enough cash; first child is the panel
    std::vector<eng::Ref<eng::GameObject>> Cars;       // display model of each bike
    std::vector<eng::Ref<eng::GameObject>> Lights;     // one light per bike, only the shown one on
    std::vector<int> Price;                            // cash
    eng::Ref<eng::ui::Image> Speed;                    // stat bars, fill 0..1
    eng::Ref<eng::ui::Image> Acceleration;
    eng::Ref<eng::ui::Image> Handle;
    eng::Ref<eng::ui::Image> Grip;
    std::vector<int> SpeedValue; // ratings 0..100
    std::vector<int> AccelerationValue;
    std::vector<int> HandleValue;
    std::vector<int> GripValue;
    eng::Ref<eng::ui::Text> PriceText;   // "OWNED" or the price
    eng::Ref<eng::ui::Text> EarningText; // the player's cash
    eng::Ref<eng::GameObject> LeftBtn;
    eng::Ref<eng::GameObject> RightBtn;
    eng::Ref<eng::GameObject> Buybtn; // shown for a bike not owned
    int carindex = 0;                 // the shown bike
    eng::Ref<eng::GameObject> musicSource;
    eng::Ref<eng::GameObject> soundSource;
    eng::Ref<eng::GameObject> selectbtn; // shown for an owned bike
    bool IsUnlock = false;               // the buy confirmation is open
    bool IsInsufficient = false;         // the insufficient-cash dialog is open
    static eng::Ref<VehicleSelection> instance;
    std::vector<std::string> CarNames; // shown name of each bike
    eng::Ref<eng::ui::Text> NameText;  // the shown bike's name

    void OnEnable() override;
    void Update() override;

    void LeftBtnFun();
    void RightBtnFun();
    void SelectBtn();
    void BuyBtn();
    void UnlockYes();
    void UnlockNo();
    void insufficientcashok();
    void Back();

    static void Bind(eng::Binder<VehicleSelection>& b);

private:
    int Count() const { return static_cast<int>(Cars.size()); }
    bool ShownIndexValid(const char* operation) const;
    bool Owned(int index) const;
    int PriceOf(int index) const;
    void SetEarningLabel();
    void SetPriceLabel();
    void SetStatBars();
    void SetSelectBuyPair();
    void ShowLight(bool on);
    void ShowPriceLabel(bool shown);
    void OpenUnlockDialog();
};

} // namespace game
