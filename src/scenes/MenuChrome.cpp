/*
 * Assembles the interface that menu screens share and connects its buttons to the objects that act
 * on them. A screen calls BuildScreenPlayers and BuildCurrencyBar first, because the dialogs need
 * both results: the CashText made with the bar receives the clicks and keeps a pointer to each
 * dialog, and the audio players go to the settings manager. BuildBarDialogs then adds the dialogs
 * to the canvas. Clicks are bound by method name as a string, so the compiler does not notice when
 * a CashText or GameSettingsManager method is renamed.
 */
#include "scenes/MenuChrome.h"

#include "frontend/CashText.h"
#include "frontend/GameSettingsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiKit.h"

#include <nlohmann/json.hpp>

namespace game
{

using namespace eng;

namespace
{
const Color kBarColor{0.05f, 0.06f, 0.09f, 0.85f};
const Color kGlowColor{0.3f, 0.85f, 1.0f, 1.0f};

// Each player gets a new object without a parent, so it does not belong to the canvas; the clip
// name is looked up in the built-in library.
AudioSource* Player(const char* name, const char* clip, bool loop, bool playOnAwake)
{
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetClip(ClipLibrary::Builtin().Get(clip));
    source->SetLoop(loop);
    source->SetPlayOnAwake(playOnAwake);
    return source;
}

// An on/off switch row: caption, then "On" and "Off" buttons each over its highlight frame.
// Returns the two highlights, entry 0 for "on".
std::vector<Ref<GameObject>> SwitchRow(Transform* panel, const char* name, const char* captionKey, float y,
                                       GameSettingsManager* settings, const char* operation)
{
    Transform* row = ui::CreateUiObject(name, panel, {0.0f, y}, {1000.0f, 130.0f})->transform();
    kit::Caption("Caption", row, captionKey, {-300.0f, 0.0f}, {360.0f, 100.0f}, 50);
    std::vector<Ref<GameObject>> glows;
    const char* keys[] = {"settings.on", "settings.off"};
    const char* names[] = {"On", "Off"};
    for (int i = 0; i < 2; ++i)
    {
        const Vec2 at{120.0f + 300.0f * static_cast<float>(i), 0.0f};
        // The glow is created before its button so that the button, a later sibling, draws over
        // it. At 270 by 120 against 240 by 96 it shows as a rim of 15 units at the sides and 12
        // above and below.
        ui::Image* glow = kit::Panel(std::string(names[i]) + "Glow", row, at, {270.0f, 120.0f}, kGlowColor);
        glow->SetSprite("panel");
        glow->SetType(ui::ImageType::Sliced);
        glows.emplace_back(glow->gameObject());
        ui::Button* button = kit::CaptionButton(names[i], row, keys[i], at, {240.0f, 96.0f});
        // The button's index is the operation's argument, so "On" passes 0 and "Off" passes 1, the
        // reverse of the usual boolean reading. The same index orders the returned highlights.
        button->onClick.AddPersistent(settings, operation, Json::array({i}));
    }
    return glows;
}

// One arrow sprite serves both directions: the settings dialog passes 180 degrees for left and 0
// for right. Only the icon is rotated, so the button keeps its upright rectangle.
ui::Button* Arrow(const char* name, Transform* row, Vec2 at, float degrees)
{
    ui::Button* button = kit::Button(name, row, "", at, {110.0f, 110.0f});
    auto* icon =
        kit::Panel("Icon", button->transform(), {0.0f, 0.0f}, {70.0f, 70.0f}, {0.1f, 0.1f, 0.1f, 1.0f});
    icon->SetSprite("arrow");
    // The icon covers the middle of the button and must not take the pointer hits meant for it.
    icon->SetRaycastTarget(false);
    icon->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    return button;
}

// Puts the GameSettingsManager on the dialog object itself, then hands it the controls it works
// with: the graphics arrows and value label, the two pairs of highlights and the audio sources. It
// dereferences bar without a check, so the bar has to exist already.
void BuildSettingsDialog(CashText* bar, Transform* canvas, const ScreenPlayers& players)
{
    GameObject* dialog = kit::Dialog("SettingDialoge", canvas, {1200.0f, 880.0f});
    Transform* panel = kit::DialogPanel(dialog);
    auto* settings = dialog->AddComponent<GameSettingsManager>();
    kit::Caption("Title", panel, "settings.title", {0.0f, 360.0f}, {1000.0f, 110.0f}, 72);

    Transform* gfx = ui::CreateUiObject("Graphics", panel, {0.0f, 200.0f}, {1000.0f, 130.0f})->transform();
    kit::Caption("Caption", gfx, "settings.graphics", {-300.0f, 0.0f}, {360.0f, 100.0f}, 50);
    settings->leftGfxButton = Arrow("Left", gfx, {70.0f, 0.0f}, 180.0f);
    // Created with empty text, unlike the captions around it, which are given a text key; the
    // manager holds the label through gfxText.
    settings->gfxText = kit::Label("Value", gfx, "", {270.0f, 0.0f}, {260.0f, 100.0f}, 50);
    settings->rightGfxButton = Arrow("Right", gfx, {470.0f, 0.0f}, 0.0f);
    settings->leftGfxButton->onClick.AddPersistent(settings, "SetGfxLeft");
    settings->rightGfxButton->onClick.AddPersistent(settings, "SetGfxRight");

    settings->soundsGlow = SwitchRow(panel, "Sound", "settings.sound", 40.0f, settings, "SetSound");
    settings->musicglow = SwitchRow(panel, "Music", "settings.music", -120.0f, settings, "SetMusic");
    settings->soundAudioSource = players.sound;
    settings->musicAudioSource = players.music;

    ui::Button* save = kit::CaptionButton("Save", panel, "settings.save", {250.0f, -320.0f});
    // Save and Cancel differ only in their first listener; both then call SettingFuncBack on the
    // bar. The settings call is registered ahead of it.
    save->onClick.AddPersistent(settings, "SaveSettings");
    save->onClick.AddPersistent(bar, "SettingFuncBack");
    ui::Button* cancel = kit::CaptionButton("Cancel", panel, "settings.cancel", {-250.0f, -320.0f});
    cancel->onClick.AddPersistent(settings, "CancelSettings");
    cancel->onClick.AddPersistent(bar, "SettingFuncBack");
    bar->SettingDialoge = dialog;
}

// The bar's "FreeCash" button calls WatchVideoFuncShow, while Close in here calls WatchVideoFunc,
// so the two names are not interchangeable.
void BuildFreeCashDialog(CashText* bar, Transform* canvas)
{
    GameObject* dialog = kit::Dialog("WatchVideo", canvas, {1100.0f, 640.0f});
    Transform* panel = kit::DialogPanel(dialog);
    kit::Caption("Title", panel, "freecash.title", {0.0f, 220.0f}, {1000.0f, 110.0f}, 72);
    kit::Panel("Coin", panel, {0.0f, 70.0f}, {130.0f, 130.0f}, {1.0f, 1.0f, 1.0f, 1.0f})->SetSprite("coin");
    kit::Caption("Body", panel, "freecash.body", {0.0f, -70.0f}, {1000.0f, 100.0f}, 46);
    kit::CaptionButton("Watch", panel, "freecash.watch", {250.0f, -220.0f})
        ->onClick.AddPersistent(bar, "FreeCashAd");
    kit::CaptionButton("Close", panel, "common.close", {-250.0f, -220.0f})
        ->onClick.AddPersistent(bar, "WatchVideoFunc");
    bar->WatchVideo = dialog;
}
} // namespace

ScreenPlayers BuildScreenPlayers()
{
    // The braces fill ScreenPlayers by position, music first and then sound. The music loops and
    // starts by itself; the click does neither.
    return {Player("Music", "music_menu", true, true), Player("Sound", "click", false, false)};
}

CashText* BuildCurrencyBar(Transform* canvas, bool withExitButton)
{
    ui::Image* strip = kit::Panel("CurrencyBar", canvas, {0.0f, 0.0f}, {0.0f, 130.0f}, kBarColor);
    auto* rect = strip->GetComponent<ui::RectTransform>();
    // Anchored to both top corners with its pivot at the top centre, the strip spans the canvas
    // and hangs 130 units down. The zero width given at creation is an offset from the canvas
    // width, not a size.
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    Transform* s = strip->transform();
    auto* bar = strip->gameObject()->AddComponent<CashText>();

    Transform* cash = ui::CreateUiObject("Cash", s, {500.0f, 0.0f}, {560.0f, 100.0f})->transform();
    kit::Panel("Coin", cash, {-180.0f, 0.0f}, {84.0f, 84.0f}, {1.0f, 1.0f, 1.0f, 1.0f})->SetSprite("coin");
    bar->EarningTxt = kit::Label("EarningTxt", cash, "", {40.0f, 0.0f}, {340.0f, 90.0f}, 56);
    kit::CaptionButton("FreeCash", s, "bar.freecash", {60.0f, 0.0f}, {300.0f, 96.0f})
        ->onClick.AddPersistent(bar, "WatchVideoFuncShow");
    kit::CaptionButton("Settings", s, "bar.settings", {840.0f, 0.0f}, {220.0f, 96.0f})
        ->onClick.AddPersistent(bar, "SettingFunc");
    // "X" is literal text, so this uses kit::Button, whereas the other buttons of the bar go
    // through CaptionButton with a text key.
    if (withExitButton)
        kit::Button("Exit", s, "X", {-870.0f, 0.0f}, {110.0f, 96.0f})->onClick.AddPersistent(bar, "ExitFunc");
    return bar;
}

// Each call makes a new dialog and points bar->ExitDialoge at it, so a screen should use either
// this or BuildBarDialogs, not both.
void BuildExitDialog(CashText* bar, Transform* canvas)
{
    GameObject* dialog = kit::Dialog("ExitDialoge", canvas, {1000.0f, 520.0f});
    Transform* panel = kit::DialogPanel(dialog);
    kit::Caption("Title", panel, "exit.title", {0.0f, 120.0f}, {900.0f, 120.0f}, 68);
    kit::CaptionButton("Yes", panel, "common.yes", {-230.0f, -130.0f})->onClick.AddPersistent(bar, "ExitYes");
    kit::CaptionButton("No", panel, "common.no", {230.0f, -130.0f})->onClick.AddPersistent(bar, "ExitNo");
    bar->ExitDialoge = dialog;
}

// The exit dialog is built even when the bar was made without its exit button.
void BuildBarDialogs(CashText* bar, Transform* canvas, const ScreenPlayers& players)
{
    BuildFreeCashDialog(bar, canvas);
    BuildSettingsDialog(bar, canvas, players);
    BuildExitDialog(bar, canvas);
}

} // namespace game
