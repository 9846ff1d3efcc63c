// The level list: fifteen level buttons in three rows (open, new and locked looks), the play and
// back buttons, the locked-level dialog and the currency bar.

#include "flow/LoadingManager.h"
#include "frontend/BubbleFast.h"
#include "frontend/CashText.h"
#include "frontend/LevelSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"
#include "scenes/MenuChrome.h"
#include "scenes/Showroom.h"
#include "scenes/UiKit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game
{

using namespace eng;

namespace
{
constexpr const char* kOpenSprite = "panel";  // an open level: a plain card
constexpr const char* kLockedSprite = "lock"; // a locked level: the lock itself
const Color kLevelColor{0.95f, 0.6f, 0.15f, 1.0f};
const Color kHighlight{1.0f, 1.0f, 1.0f, 1.0f};
const Color kCaptionOff{0.35f, 0.35f, 0.35f, 1.0f};

// Children in the order the list relies on: 0 number, 1 badge, 2 highlight, 3 status.
GameObject* LevelButton(LevelSelection* levels, Transform* grid, int level, Vec2 at)
{
    // The button comes with its "Text" child, found by name below, which takes index 0. The badge,
    // highlight and status must then be created in that order, because the list reaches them by
    // index.
    ui::Button* button = kit::Button(fmt::format("Level{}", level), grid, "", at, {230.0f, 200.0f});
    Transform* b = button->transform();
    auto* picture = button->GetComponent<ui::Image>();
    // Each button starts with the locked look; the sprite for open levels is given to the list
    // separately, through its Clear field.
    picture->SetSprite(kLockedSprite);
    picture->SetColor(kLevelColor);
    ui::Text* number = b->Find("Text")->gameObject()->GetComponent<ui::Text>();
    number->SetText(std::to_string(level));
    number->SetFontSize(56);
    number->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    // Above the lock's body, so the number reads in both looks.
    number->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0.0f, 48.0f});
    // An empty object with no graphic added here. It holds index 1, so removing it would shift the
    // highlight and the status.
    ui::CreateUiObject("Badge", b, {0.0f, 0.0f}, {10.0f, 10.0f});
    ui::Image* highlight = kit::Panel("Highlight", b, {0.0f, 0.0f}, {250.0f, 250.0f}, kHighlight);
    highlight->SetSprite("ring");
    // The ring is 250 by 250, larger than the 230 by 200 button, so it must not take pointer hits
    // around the button's edge.
    highlight->SetRaycastTarget(false);
    highlight->gameObject()->SetActive(false);
    kit::Label("Status", b, "", {0.0f, -70.0f}, {230.0f, 50.0f}, 32);
    // Added disabled, so the button rests until the component is enabled.
    b->gameObject()->AddComponent<BubbleFast>()->SetEnabled(false);
    // The JSON array is the handler's argument list. The level passed is one-based, the same
    // number the button shows.
    button->onClick.AddPersistent(levels, "LevelNo", Json::array({level}));
    return button->gameObject();
}

void BuildGrid(LevelSelection* levels, Transform* canvas)
{
    Transform* grid = ui::CreateUiObject("Levels", canvas, {0.0f, -30.0f}, {1600.0f, 700.0f})->transform();
    for (int k = 0; k < kLevelCount; ++k)
    {
        // Five columns, filled row by row. For k = 7, column is 2 and row is 1, so level 8 sits at
        // x = -600 + 600 = 0 and y = 225 - 230 = -5.
        const int column = k % 5;
        const int row = k / 5;
        const Vec2 at{-600.0f + 300.0f * static_cast<float>(column),
                      225.0f - 230.0f * static_cast<float>(row)};
        // Appending in loop order keeps LevelBtns[k] the button of level k + 1.
        levels->LevelBtns.emplace_back(LevelButton(levels, grid, k + 1, at));
    }
}

void BuildButtons(LevelSelection* levels, Transform* canvas)
{
    kit::Caption("Title", canvas, "levels.title", {0.0f, 350.0f}, {1000.0f, 100.0f}, 72);
    ui::Button* play = kit::CaptionButton("Play", canvas, "levels.play", {640.0f, -445.0f}, {440.0f, 120.0f});
    // Registered ahead of "Playbtn", as it is ahead of "Back" below, so the banner is dealt with
    // before the screen is left.
    play->onClick.AddPersistent(levels, "DestroyBanner");
    play->onClick.AddPersistent(levels, "Playbtn");
    // Play starts disabled, with a grey caption to match. Whatever enables it has to restore the
    // caption colour as well.
    play->SetInteractable(false);
    // Relies on the caption being the button's first child, so nothing may be inserted before it.
    play->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()->SetColor(kCaptionOff);
    play->gameObject()->AddComponent<BubbleFast>()->SetEnabled(false);
    levels->play = play;
    ui::Button* back =
        kit::CaptionButton("Back", canvas, "common.back", {-760.0f, -440.0f}, {300.0f, 110.0f});
    back->onClick.AddPersistent(levels, "DestroyBanner");
    back->onClick.AddPersistent(levels, "Back");
    levels->LevelCashText = kit::Label("LevelCashText", canvas, "", {0.0f, -440.0f}, {600.0f, 70.0f}, 48);
}

// The dialog goes to the list through LockDialoge, and its Ok button calls back into the same
// list, so opening and closing are both handled there.
void BuildLockDialog(LevelSelection* levels, Transform* canvas)
{
    GameObject* dialog = kit::Dialog("LockDialoge", canvas, {1100.0f, 560.0f});
    Transform* panel = kit::DialogPanel(dialog);
    kit::Panel("Lock", panel, {0.0f, 170.0f}, {110.0f, 110.0f}, {1.0f, 1.0f, 1.0f, 1.0f})->SetSprite("lock");
    kit::Caption("Body", panel, "levels.locked", {0.0f, 10.0f}, {1000.0f, 160.0f}, 50);
    kit::CaptionButton("Ok", panel, "common.ok", {0.0f, -170.0f})->onClick.AddPersistent(levels, "LockOk");
    levels->LockDialoge = dialog;
}
} // namespace

void BuildLevelSelection(SceneBuild& build)
{
    // The lambda captures nothing, so it does not depend on this function's locals being alive
    // when the slice runs.
    build.Slice(
        []
        {
            BuildMenuBackdrop();
            ScreenPlayers players = BuildScreenPlayers();
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            // The street shows through, dimmed so the level buttons stay clear.
            kit::FullScreenPanel("Background", canvas, {0.1f, 0.12f, 0.18f, 0.72f});
            auto* levels = GameObject::Create("LevelSelection")->AddComponent<LevelSelection>();
            levels->Clear = kOpenSprite;
            levels->musicSource = players.music->gameObject();
            levels->soundSource = players.sound->gameObject();
            // The list component must exist before this call, since the grid fills its LevelBtns
            // and binds the buttons to it.
            BuildGrid(levels, canvas);
            BuildButtons(levels, canvas);
            CashText* bar = BuildCurrencyBar(canvas, false);
            // Canvas children stack in creation order: the lock dialog covers the grid and the
            // currency bar, the bar's dialogs come above that, and the loading window is topmost.
            BuildLockDialog(levels, canvas);
            BuildBarDialogs(bar, canvas, players);
            LoadingManager* loader = kit::LoadingWindow(canvas);
            // The list keeps the window object that the loader refers to, not the loader component
            // itself.
            levels->Loading = loader->LoadingWindow.Get();
        });
}

} // namespace game
