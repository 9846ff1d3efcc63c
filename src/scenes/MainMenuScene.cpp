// The main menu: its backdrop stage, the currency bar, play, rate, more games, privacy and
// language buttons, the daily-rewards calendar, the menu's privacy panel, the language chooser
// (modal at the first start) and the bar's dialogs above them.

#include "ads/DailyRewardDoubleWork.h"
#include "autopilot/AttractMode.h"
#include "flow/LoadingManager.h"
#include "frontend/CalendarCaptions.h"
#include "frontend/Captions.h"
#include "frontend/CashText.h"
#include "frontend/MainMenu.h"
#include "frontend/SetLanguage.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/math/Quaternion.h"
#include "platform/services/DailyRewardsCalendar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "profile/Earning.h"
#include "scenes/BuildList.h"
#include "scenes/HomeCrossPromotion.h"
#include "scenes/MenuChrome.h"
#include "scenes/Showroom.h"
#include "scenes/UiKit.h"

#include <nlohmann/json.hpp>

namespace game
{

using namespace eng;

namespace
{
const Color kTickColor{0.3f, 0.9f, 0.4f, 1.0f};
const Color kSecondary{0.2f, 0.5f, 0.85f, 1.0f};

void Secondary(ui::Button* button)
{
    button->targetGraphic()->SetColor(kSecondary);
}

// Both buttons report to the menu, which also receives the dialog, so hiding the panel after
// Accept is the menu's job and not wired here.
void BuildPrivacyPanel(MainMenu* menu, Transform* canvas)
{
    GameObject* dialog = kit::Dialog("PrivacyPolicy", canvas, {1300.0f, 700.0f});
    Transform* panel = kit::DialogPanel(dialog);
    kit::Caption("Title", panel, "privacy.title", {0.0f, 240.0f}, {1200.0f, 110.0f}, 68);
    kit::Caption("Body", panel, "privacy.body", {0.0f, 40.0f}, {1150.0f, 220.0f}, 46);
    kit::CaptionButton("Read", panel, "privacy.read", {-260.0f, -230.0f})
        ->onClick.AddPersistent(menu, "VisitWeb");
    kit::CaptionButton("Accept", panel, "privacy.accept", {260.0f, -230.0f})
        ->onClick.AddPersistent(menu, "AcceptFunc");
    menu->PrivacyPolicy = dialog;
}

void BuildDailyRewards(MainMenu* menu, Transform* canvas)
{
    // The calendar sits on its own root object, apart from the window that displays it, so hiding
    // the window leaves the calendar active.
    auto* calendar = GameObject::Create("DailyRewardsCalendar")->AddComponent<DailyRewardsCalendar>();
    // Seven amounts, rising from 100 to 600; the payout that hands them over is set separately on
    // the next line.
    calendar->amounts = {100, 150, 200, 250, 300, 400, 600};
    calendar->SetPayout(DailyRewardsPayout());
    GameObject* window = kit::Dialog("DailyRewardsWindow", canvas, {1500.0f, 820.0f});
    Transform* panel = kit::DialogPanel(window);
    auto* captions = calendar->gameObject()->AddComponent<CalendarCaptions>();
    captions->calendar = calendar;
    captions->panelParent = panel;
    // Comes after the calendar and the parent panel are assigned, because the captions are built
    // from the one and placed under the other.
    captions->Refresh();
    kit::CaptionButton("Close", panel, "common.close", {-220.0f, -340.0f}, {320.0f, 100.0f})
        ->onClick.AddPersistent(menu, "CloseDailyRewards");
    // A rewarded video pays the day's claimed amount once more.
    auto* doubler = window->AddComponent<DailyRewardDoubleWork>();
    // This button targets the doubling component on the window, whereas Close targets the menu.
    kit::CaptionButton("Double", panel, "daily.double", {220.0f, -340.0f}, {420.0f, 100.0f})
        ->onClick.AddPersistent(doubler, "DailyRewardDouble");
    menu->DailyRewards = calendar;
    menu->DailyRewardsWindow = window;
}

SetLanguage* BuildLanguageChooser(Transform* canvas)
{
    // The chooser is its own backdrop, so it is modal while it shows.
    ui::Image* chooser = kit::FullScreenPanel("LanguageChooser", canvas, {0.0f, 0.0f, 0.0f, 0.7f});
    Transform* panel = kit::Panel("Panel", chooser->transform(), {0.0f, 0.0f}, {1100.0f, 960.0f},
                                  {0.13f, 0.15f, 0.21f, 1.0f})
                           ->transform();
    kit::Caption("Title", panel, "language.title", {0.0f, 400.0f}, {1000.0f, 100.0f}, 64);
    // The component sits on the full-screen backdrop, so the chooser's script and its visuals
    // share one object.
    auto* language = chooser->gameObject()->AddComponent<SetLanguage>();
    language->Languages.assign(kLanguages.begin(), kLanguages.end());
    // Emptied first so that the ticks appended below start at index 0 and line up with Languages.
    language->Ticks.clear();
    for (size_t i = 0; i < kLanguageCount; ++i)
    {
        // Rows are 96 high and 115 apart: 270, 155, 40 and so on. The sixth row is at -305 and
        // ends at -353, just above the Close button's top edge at -360, so a seventh would need a
        // new layout.
        const float y = 270.0f - 115.0f * static_cast<float>(i);
        ui::Button* row = kit::Button(std::string(kLanguages[i]), panel, std::string(NativeLanguageName(i)),
                                      {0.0f, y}, {640.0f, 96.0f});
        // The argument is the row's index, which is also the index of its entry in Languages and
        // in Ticks; the three must keep the same order.
        row->onClick.AddPersistent(language, "ChangeLanguage", Json::array({static_cast<int>(i)}));
        // Centred at x = 380 and 70 wide, the tick begins at 345, clear of the row's right edge at
        // 320.
        ui::Image* tick = kit::Panel("Tick", row->transform(), {380.0f, 0.0f}, {70.0f, 70.0f}, kTickColor);
        tick->SetSprite("circle");
        tick->SetRaycastTarget(false);
        // Starts hidden on each row; the current language's tick has to be switched on through
        // Ticks.
        tick->gameObject()->SetActive(false);
        language->Ticks.emplace_back(tick->gameObject());
    }
    kit::CaptionButton("Close", panel, "common.close", {0.0f, -410.0f}, {360.0f, 100.0f})
        ->onClick.AddPersistent(language, "Close");
    return language;
}

void BuildMenuButtons(MainMenu* menu, Transform* canvas)
{
    // The 1920 by 1080 holder groups the menu's own widgets, so they stack as one child of the
    // canvas, beneath the panels created after it.
    Transform* m = ui::CreateUiObject("Menu", canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f})->transform();
    const std::string product = Runtime::Current().settings().GetString("/productName", "Motorbike Missions");
    kit::Label("Title", m, product, {-420.0f, 270.0f}, {1000.0f, 150.0f}, 96);
    Transform* cash = ui::CreateUiObject("Cash", m, {-420.0f, 150.0f}, {600.0f, 90.0f})->transform();
    kit::Panel("Coin", cash, {-200.0f, 0.0f}, {72.0f, 72.0f}, {1.0f, 1.0f, 1.0f, 1.0f})->SetSprite("coin");
    // Created empty; the menu gets the pointer and supplies the text.
    menu->EarningText = kit::Label("EarningText", cash, "", {40.0f, 0.0f}, {420.0f, 80.0f}, 56);

    kit::CaptionButton("Play", m, "menu.play", {600.0f, -230.0f}, {480.0f, 150.0f})
        ->onClick.AddPersistent(menu, "Play");
    ui::Image* hand =
        kit::Panel("HandImage", m, {600.0f, -90.0f}, {110.0f, 110.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    hand->SetSprite("arrow");
    // Turns the arrow sprite a quarter turn. It sits right above Play: its lower edge is at -145
    // and the button's top edge at -155.
    hand->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    menu->HandImage = hand->gameObject();

    const char* keys[] = {"menu.rate", "menu.more", "menu.privacy", "menu.daily"};
    // Runs parallel to keys, and each entry is both the object's name and the MainMenu handler it
    // calls. An entry added to one array needs its partner in the other and a higher loop bound.
    const char* names[] = {"RateUs", "MoreApp", "PrivacyPolicyOpen", "OpenDailyRewards"};
    for (int i = 0; i < 4; ++i)
    {
        // Buttons are 340 wide and 370 apart, so x runs -760, -390, -20, 350 with gaps of 30. The
        // language button at 720 continues the same step as a fifth place in the row.
        ui::Button* button = kit::CaptionButton(
            names[i], m, keys[i], {-760.0f + 370.0f * static_cast<float>(i), -440.0f}, {340.0f, 110.0f});
        button->onClick.AddPersistent(menu, names[i]);
        Secondary(button);
    }
    // The cross-promotion's home tile goes here (an empty slot left of the play button).
    ui::CreateUiObject("HomeTileSlot", m, {-560.0f, -150.0f}, {520.0f, 300.0f});
}
} // namespace

void BuildMainMenu(SceneBuild& build)
{
    build.Slice(
        []
        {
            BuildMenuBackdrop();
            ScreenPlayers players = BuildScreenPlayers();
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            // Created before the builders below, which store their widgets in it and bind buttons
            // to it.
            auto* menu = GameObject::Create("MainMenu")->AddComponent<MainMenu>();
            menu->musicSource = players.music->gameObject();
            menu->soundSource = players.sound->gameObject();
            BuildMenuButtons(menu, canvas);
            CashText* bar = BuildCurrencyBar(canvas, true);
            // The language button opens the chooser, built further up so it draws above.
            ui::Button* languageButton =
                kit::CaptionButton("Language", canvas, "menu.language", {720.0f, -440.0f}, {340.0f, 110.0f});
            languageButton->targetGraphic()->SetColor({0.2f, 0.5f, 0.85f, 1.0f});
            // From here on the panels are added in stacking order: rewards, privacy, language
            // chooser, the bar's dialogs and, above them, the loading window.
            BuildDailyRewards(menu, canvas);
            BuildPrivacyPanel(menu, canvas);
            SetLanguage* chooser = BuildLanguageChooser(canvas);
            // Wired only now because the chooser did not exist when the button was made. The
            // button had to come first to stay beneath it.
            languageButton->onClick.AddPersistent(chooser, "Open");
            menu->LanguageChooser = chooser;
            BuildBarDialogs(bar, canvas, players);
            LoadingManager* loader = kit::LoadingWindow(canvas);
            menu->Loading = loader->LoadingWindow.Get();
            // The menu counts as idle only while every overlay built hidden stays hidden.
            auto* attract = menu->gameObject()->AddComponent<AttractMode>();
            // Runs after the last canvas child is added, since it takes a one-time list. Only
            // direct children whose own active flag is off at this moment are collected; a panel
            // added later, or one showing now, is not watched.
            for (int i = 0; i < canvas->childCount(); ++i)
                if (!canvas->GetChild(i)->gameObject()->activeSelf())
                    attract->overlays.push_back(canvas->GetChild(i)->gameObject());
        });
    // Follows the slice that creates "HomeTileSlot", the place reserved for the home tile.
    BuildHomeCrossPromotion(build);
}

} // namespace game
