// The results screen: the completed and failed panels with the level, the reward and the
// balance, the next, retry, menu and rate buttons, the rating prompt and the loading window.

#include "frontend/Captions.h"
#include "level/GameOver.h"
#include "level/RateUs.h"
#include "level/ResultsBalance.h"
#include "level/bubbleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "scenes/BuildList.h"
#include "scenes/HudSprites.h"
#include "scenes/HudWidgets.h"
#include "scenes/UiKit.h"

#include <nlohmann/json.hpp>
#include <string>

namespace game
{

using namespace eng;
using namespace game::hud;

namespace
{
const Color kGold{1.0f, 0.78f, 0.15f, 1.0f};
const Color kDisabledCaption{0.45f, 0.45f, 0.45f, 1.0f};
// The four result buttons stand 300 units apart, at x = -450, -150, 150 and 450, so a width of 260
// leaves 40 units between neighbours. A wider button needs a wider spacing in Buttons().
const Vec2 kButtonSize{260.0f, 230.0f};
constexpr int kStarCount = 5;

// The camera the results screen finds its sound source on.
void BuildCamera(GameOver& results)
{
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->AddComponent<Camera>()->SetBackgroundColor(Color{0.07f, 0.09f, 0.14f, 1.0f});
    auto* source = object->AddComponent<AudioSource>();
    // The source is given no clip of its own: the click and the two jingles go to the results
    // script, and loading the scene starts none of them.
    source->SetPlayOnAwake(false);
    const ClipLibrary& clips = ClipLibrary::Builtin();
    results.click = clips.Get("click");
    results.levelCompletedClip = clips.Get("jingle_completed");
    results.levelFailedClip = clips.Get("jingle_failed");
    GameObject* music = GameObject::Create("Music");
    auto* player = music->AddComponent<AudioSource>();
    player->SetClip(clips.Get("music_menu"));
    player->SetLoop(true);
    // The music object is set up completely and then switched off; the results script holds the
    // object, not the source, so activating it is what brings the music in.
    music->SetActive(false);
    results.musicSource = music;
}

// A coin, a caption and a number the balance script keeps current.
ui::Text* MoneyRow(Transform* panel, float y, const char* caption)
{
    // Children are placed from the row's centre and share its 700 units without overlapping: the
    // coin covers -332 to -268, the caption -260 to 40 and the value 50 to 350, which is the row's
    // right edge. The node is named after the caption's key, not the looked-up text, so its name
    // doesn't depend on the wording.
    GameObject* row = Node(std::string("Row_") + caption, panel, kCentre, {0.0f, y}, {700.0f, 80.0f});
    Picture("Coin", row->transform(), kCentre, {-300.0f, 0.0f}, {64.0f, 64.0f}, "coin", Color::White());
    ui::Text* label = Caption("Caption", row->transform(), kCentre, {-110.0f, 0.0f}, {300.0f, 70.0f},
                              game::Caption(caption), 46, Color{0.85f, 0.85f, 0.85f, 1.0f});
    label->SetAlignment(ui::TextAnchor::MiddleLeft);
    ui::Text* value =
        Caption("Value", row->transform(), kCentre, {200.0f, 0.0f}, {300.0f, 70.0f}, "0", 52, kGold);
    value->SetAlignment(ui::TextAnchor::MiddleRight);
    return value;
}

// Puts a balance script on the panel itself, so the completed and failed panels each have their
// own, writing to their own two texts. The second row sits 90 below the first, and with rows 80
// high that leaves a gap of 10: y = -100 gives rows at -100 and -190.
void Money(Transform* panel, float y)
{
    auto* balance = panel->gameObject()->AddComponent<ResultsBalance>();
    balance->rewardText = MoneyRow(panel, y, "results.reward");
    balance->balanceText = MoneyRow(panel, y - 90.0f, "results.balance");
}

// Returns the panel hidden, for the caller to store in the results script. The level number is
// left empty and handed to `results` directly; the failed panel has no such text, so this is the
// one place where levelNumber is set.
GameObject* CompletedPanel(Transform* canvas, GameOver& results)
{
    ui::Image* frame = Frame("LevelCompleted", canvas, kCentre, {0.0f, 110.0f}, {1100.0f, 640.0f}, kGo);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 235.0f}, {1000.0f, 110.0f}, game::Caption("results.completed"),
            84, kGo);
    // The stars land at x = -130, 0 and 130 with the middle one 20 higher. No reference to them is
    // kept, so they look the same whatever the result was.
    for (int i = 0; i < 3; ++i)
        Picture("Star" + std::to_string(i), panel, kCentre,
                {-130.0f + 130.0f * float(i), i == 1 ? 120.0f : 100.0f}, {110.0f, 110.0f}, "star", kGold);
    Caption("LevelCaption", panel, kCentre, {-90.0f, 10.0f}, {260.0f, 80.0f}, game::Caption("results.level"),
            52);
    results.levelNumber =
        Caption("LevelNumber", panel, kCentre, {110.0f, 10.0f}, {220.0f, 80.0f}, "", 60, kGold);
    Money(panel, -100.0f);
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

// Uses the same position and size as the completed panel, so the two would cover each other if
// both were active. Both start hidden for that reason.
GameObject* FailedPanel(Transform* canvas)
{
    ui::Image* frame = Frame("LevelFailed", canvas, kCentre, {0.0f, 110.0f}, {1100.0f, 640.0f}, kStop);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 235.0f}, {1000.0f, 110.0f}, game::Caption("results.failed"), 84,
            kStop);
    Picture("Cross", panel, kCentre, {0.0f, 90.0f}, {150.0f, 150.0f}, kClose, kStop);
    Money(panel, -60.0f);
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

// Each button calls ClickFun and then its own operation on the results script. Both are bound by
// name as strings, so renaming such a method in GameOver needs the same change here; the compiler
// won't notice a mismatch.
ui::Button* ResultButton(Transform* canvas, GameOver& results, const char* name, float x,
                         const std::string& icon, const char* caption, Color color, const char* operation)
{
    ui::Button* button =
        PanelButton(name, canvas, {x, -380.0f}, kButtonSize, icon, game::Caption(caption), color);
    button->onClick.AddPersistent(&results, "ClickFun");
    button->onClick.AddPersistent(&results, operation);
    return button;
}

void Buttons(Transform* canvas, GameOver& results)
{
    ResultButton(canvas, results, "Menu", -450.0f, kHome, "results.menu", kNeutral, "MenuFun");
    ResultButton(canvas, results, "Restart", -150.0f, kRestart, "results.restart", kNeutral, "GORestartFun");
    ui::Button* next = ResultButton(canvas, results, "Next", 150.0f, "play", "results.next", kGo, "Next");
    // The disabled look, until the script finds a level after this one.
    next->SetInteractable(false);
    // Relies on PanelButton making the caption its first child: the Text is taken from child 0 and
    // used without a check, so a new child placed ahead of it would break this line.
    next->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()->SetColor(kDisabledCaption);
    next->gameObject()->AddComponent<bubbleEffect>()->SetEnabled(false);
    results.next = next->gameObject();
    ResultButton(canvas, results, "Rate", 450.0f, "star", "results.rate", kGold, "RateUs");
}

// The rating prompt: every widget it draws or blocks with sits under its hidden main panel.
GameObject* RateDialog(Transform* canvas)
{
    GameObject* dialog = Stretched("RateDialoge", canvas);
    // The root is inactive before RateUs is attached, so the script joins an inactive object while
    // its fields are still being filled. The main panel is switched off separately, so activating
    // the root alone doesn't show the prompt.
    dialog->SetActive(false);
    auto* rate = dialog->AddComponent<RateUs>();
    ui::Image* main = Blocker("MainPanel", dialog->transform());
    main->gameObject()->SetActive(false);
    rate->MainPanel = main->gameObject();
    ui::Image* frame = Frame("Panel", main->transform(), kCentre, {0.0f, 0.0f}, {1100.0f, 560.0f}, kGold);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 190.0f}, {1000.0f, 100.0f}, game::Caption("rate.title"), 60,
            kGold);
    rate->star = kStarOutline;
    rate->FilledStar = "star";
    // Star i sits at -360 + 180 * i and passes its number counted from one, as a one-element
    // argument list: the third star is at x = 0 and calls Rate with [3]. Stars keeps the same
    // order, so rating n belongs to index n - 1.
    for (int i = 0; i < kStarCount; ++i)
    {
        GameObject* star = Node("Star" + std::to_string(i + 1), panel, kCentre,
                                {-360.0f + 180.0f * float(i), 40.0f}, {160.0f, 160.0f});
        star->AddComponent<ui::Image>()->SetColor(kGold);
        auto* button = star->AddComponent<ui::Button>();
        button->onClick.AddPersistent(rate, "Rate", Json::array({i + 1}));
        rate->Stars.emplace_back(button);
    }
    // Submit and Thanks share one position and size, so just one of them should be showing at a
    // time; RateUs receives both objects.
    ui::Button* submit = PanelButton("Submit", panel, {0.0f, -170.0f}, {300.0f, 170.0f}, "star",
                                     game::Caption("results.rate"), kGo);
    submit->onClick.AddPersistent(rate, "Submit");
    submit->onClick.AddPersistent(rate, "Close");
    rate->SubmitButton = submit->gameObject();
    ui::Button* thanks = PanelButton("Thanks", panel, {0.0f, -170.0f}, {300.0f, 170.0f}, kCheck,
                                     game::Caption("rate.thanks"), kNeutral);
    thanks->onClick.AddPersistent(rate, "Thanks");
    rate->ThanksButton = thanks->gameObject();
    ui::Button* close = RoundButton("Close", panel, kTopRight, {-20.0f, -20.0f}, 150.0f, kClose);
    close->onClick.AddPersistent(rate, "Close");
    return dialog;
}

// A full-canvas blocker with the loading text, returned hidden. The two made from it differ in
// name alone.
GameObject* Overlay(const std::string& name, Transform* canvas)
{
    ui::Image* overlay = Blocker(name, canvas, 0.85f);
    Caption("Text", overlay->transform(), kCentre, {0.0f, 0.0f}, {900.0f, 120.0f},
            game::Caption("level.loading"), 72);
    overlay->gameObject()->SetActive(false);
    return overlay->gameObject();
}
} // namespace

void BuildGameOver(SceneBuild& build)
{
    build.Slice(
        []
        {
            // The sprites are registered before any widget is made, because the buttons and the
            // rating prompt refer to them by name. The results script also has to exist early,
            // since the helpers below write their widgets into it as they go.
            RegisterHudSprites();
            auto* results = GameObject::Create("GameOver")->AddComponent<GameOver>();
            BuildCamera(*results);
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            results->level_Completed = CompletedPanel(canvas, *results);
            results->level_Failed = FailedPanel(canvas);
            Buttons(canvas, *results);
            results->RateDialoge = RateDialog(canvas);
            results->Loading = Overlay("Loading", canvas);
            results->Loading2 = Overlay("Loading2", canvas);
            kit::LoadingWindow(canvas);
        });
}

} // namespace game
