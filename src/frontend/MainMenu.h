#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace eng
{
class DailyRewardsCalendar;
namespace ui
{
class Text;
}
} // namespace eng

namespace game
{

class SetLanguage;

// The main menu: cash, play (to the garage), the store and developer pages, the privacy
// document and panel, and the daily-rewards calendar, which opens by itself once per launch
// while today's reward is unclaimed.
class MainMenu : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> Loading;       // overlay shown before a scene change
    eng::Ref<eng::GameObject> PrivacyPolicy; // the menu's privacy panel
    eng::Ref<eng::GameObject> HandImage;     // a pointing-hand hint
    static eng::Ref<MainMenu> instance;
    eng::Ref<eng::GameObject> musicSource;
    eng::Ref<eng::GameObject> soundSource;
    eng::Ref<eng::ui::Text> EarningText;              // the cash label
    eng::Ref<eng::GameObject> DailyRewardsWindow;     // the calendar's window (backdrop and panel)
    eng::Ref<eng::DailyRewardsCalendar> DailyRewards; // the calendar itself
    eng::Ref<SetLanguage> LanguageChooser;            // the language chooser, drawn above the calendar

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void Play();
    void RateUs();
    void MoreApp();
    void VisitWeb();
    void PrivacyPolicyOpen();
    void AcceptFunc();
    void OpenDailyRewards();
    void CloseDailyRewards();

    // Closes the top one of the menu's own overlays (the language chooser, then the calendar),
    // which sit above the currency bar's dialogs; false when neither is open.
    bool CloseTopOverlay();

    static void Bind(eng::Binder<MainMenu>& b);

private:
    void SetCashLabel();
    void OfferDailyRewardOnce();
};

} // namespace game
