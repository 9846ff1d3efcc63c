#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace eng::ui
{
class Text;
}

namespace game
{

// The currency bar of the menu screens: the cash label, the exit, settings and free-cash
// dialogs, and the one handler of the back key on the three screens. A dialog is open exactly
// while its flag is set.
class CashText : public eng::Behaviour
{
public:
    eng::Ref<eng::ui::Text> EarningTxt;       // the cash label
    bool isexit = false;                      // the exit dialog is open
    bool issetting = false;                   // the settings dialog is open
    bool isfreecash = false;                  // the free-cash offer is open
    bool Privacy = false;                     // the main menu's privacy panel is open
    eng::Ref<eng::GameObject> ExitDialoge;    // first child of each dialog is its panel
    eng::Ref<eng::GameObject> SettingDialoge; // carries the GameSettingsManager
    eng::Ref<eng::GameObject> WatchVideo;     // the free-cash offer
    static eng::Ref<CashText> instance;

    void Awake() override;
    void Update() override;

    void ExitFunc();
    void ExitYes();
    void ExitNo();
    void SettingFunc();
    void SettingFuncBack();
    void WatchVideoFuncShow();
    void WatchVideoFunc();
    void FreeCashAd();

    static void Bind(eng::Binder<CashText>& b);

private:
    void SetCashLabel();
    void OnBackKey();
    void BackOnLevelSelection();
    void BackOnVehicleSelection();
    void BackOnMainMenu();
    void OpenExit();
    void CloseSettings();
    void CloseFreeCash();
};

} // namespace game
