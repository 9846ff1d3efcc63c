/*
 * Builds the panels that lie over the riding HUD and hands their root objects to the UIManager.
 * BuildLevelMenus runs one builder after another on the same canvas, and each builder returns a
 * root object that is already inactive, so showing a panel means activating that one object. Pause
 * and exit buttons call back into the manager, while the first-play tutorial carries its own
 * Tutorial component and needs no manager. The loading window is built last and is not stored in
 * the manager here.
 */
#include "scenes/LevelMenus.h"

#include "frontend/Captions.h"
#include "level/Tutorial.h"
#include "level/UIManager.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "scenes/HudSprites.h"
#include "scenes/HudWidgets.h"
#include "scenes/UiKit.h"

namespace game
{

using namespace eng;
using namespace game::hud;

namespace
{
const Color kAccent{1.0f, 0.62f, 0.1f, 1.0f};
const Vec2 kMenuButton{250.0f, 220.0f};

// The hint is a plain frame with no Blocker behind it, unlike the other panels built here. Its
// text is a child of the frame, so deactivating the frame hides both.
GameObject* Hint(Transform* canvas)
{
    ui::Image* frame = Frame("TutorialHint", canvas, kTop, {0.0f, -230.0f}, {900.0f, 90.0f}, kGo);
    Caption("Text", frame->transform(), kCentre, {0.0f, 0.0f}, {860.0f, 80.0f},
            game::Caption("tutorial.hint"), 44);
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

// One row of the tutorial: the control's icon and what it does.
void TutorialRow(Transform* panel, float y, const std::string& icon, float degrees, const char* caption)
{
    // The caption key serves twice: it names the row, as in "Row_tutorial.brake", and it is the
    // key for the text looked up below.
    GameObject* row = Node(std::string("Row_") + caption, panel, kCentre, {0.0f, y}, {1100.0f, 110.0f});
    ui::Image* disc = Picture("Disc", row->transform(), kCentre, {-420.0f, 0.0f}, {100.0f, 100.0f}, "circle",
                              Color{0.1f, 0.12f, 0.16f, 1.0f});
    ui::Image* glyph =
        Picture("Icon", disc->transform(), kCentre, {0.0f, 0.0f}, {60.0f, 60.0f}, icon, Color::White());
    // Only the glyph turns, not its disc. One arrow sprite serves throttle at 90 degrees, brake at
    // 270 and steering at 0.
    glyph->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    // The box spans x from -350 to 530 and the disc ends at -370, which leaves a gap of 20. Left
    // alignment then starts the text of each row at the same x.
    auto* text = Caption("Text", row->transform(), kCentre, {90.0f, 0.0f}, {880.0f, 100.0f},
                         game::Caption(caption), 44);
    text->SetAlignment(ui::TextAnchor::MiddleLeft);
}

GameObject* FullTutorial(Transform* canvas)
{
    ui::Image* blocker = Blocker("Fulltutorial", canvas, 0.7f);
    Transform* b = blocker->transform();
    ui::Image* frame = Frame("Panel", b, kCentre, {0.0f, 0.0f}, {1300.0f, 900.0f}, kAccent);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 360.0f}, {1200.0f, 100.0f}, game::Caption("tutorial.title"), 72,
            kAccent);
    // Rows are 110 high and 120 apart (230, 110, -10, -130), so a new row needs another 120 of
    // height above the goal line.
    TutorialRow(panel, 230.0f, "arrow", 90.0f, "tutorial.throttle");
    TutorialRow(panel, 110.0f, "arrow", 270.0f, "tutorial.brake");
    TutorialRow(panel, -10.0f, "arrow", 0.0f, "tutorial.steer");
    TutorialRow(panel, -130.0f, kNitro, 0.0f, "tutorial.nitro");
    Caption("Goal", panel, kCentre, {0.0f, -240.0f}, {1200.0f, 70.0f}, game::Caption("tutorial.goal"), 40,
            kGo);
    ui::Button* start = PanelButton("Start", panel, {0.0f, -355.0f}, {380.0f, 150.0f}, "play",
                                    game::Caption("tutorial.start"), kGo);
    // The component sits on the blocker itself, so it goes inactive together with the panel. The
    // start button targets it directly.
    auto* tutorial = blocker->gameObject()->AddComponent<Tutorial>();
    start->onClick.AddPersistent(tutorial, "SkipTutorial");
    blocker->gameObject()->SetActive(false);
    return blocker->gameObject();
}

// The three buttons are 250 wide and centred 300 apart, which leaves gaps of 50: Resume ends at
// -175 and Restart begins at -125. Handlers are given as strings, which the compiler does not
// check, so renaming a UIManager handler means changing the string here too.
GameObject* PauseMenu(Transform* canvas, UIManager& manager)
{
    ui::Image* blocker = Blocker("PauseMenu", canvas);
    ui::Image* frame =
        Frame("Panel", blocker->transform(), kCentre, {0.0f, 0.0f}, {1000.0f, 560.0f}, kAccent);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 180.0f}, {900.0f, 110.0f}, game::Caption("pause.title"), 84,
            kAccent);
    ui::Button* resume = PanelButton("Resume", panel, {-300.0f, -60.0f}, kMenuButton, "play",
                                     game::Caption("pause.resume"), kGo);
    ui::Button* restart = PanelButton("Restart", panel, {0.0f, -60.0f}, kMenuButton, kRestart,
                                      game::Caption("pause.restart"), kNeutral);
    ui::Button* home = PanelButton("Home", panel, {300.0f, -60.0f}, kMenuButton, kHome,
                                   game::Caption("pause.home"), kNeutral);
    resume->onClick.AddPersistent(&manager, "Resume");
    restart->onClick.AddPersistent(&manager, "Restart");
    home->onClick.AddPersistent(&manager, "Home");
    blocker->gameObject()->SetActive(false);
    return blocker->gameObject();
}

// Built like the pause menu, but its handlers are "Yes" and "No". Leaving wears the stop colour
// and staying the go colour, matching the frame's warning look.
GameObject* ExitPanel(Transform* canvas, UIManager& manager)
{
    ui::Image* blocker = Blocker("ExitPanel", canvas);
    ui::Image* frame = Frame("Panel", blocker->transform(), kCentre, {0.0f, 0.0f}, {1000.0f, 600.0f}, kStop);
    Transform* panel = frame->transform();
    Caption("Title", panel, kCentre, {0.0f, 200.0f}, {900.0f, 100.0f}, game::Caption("leave.title"), 72);
    Caption("Body", panel, kCentre, {0.0f, 100.0f}, {900.0f, 70.0f}, game::Caption("leave.body"), 40,
            Color{0.85f, 0.85f, 0.85f, 1.0f});
    ui::Button* yes =
        PanelButton("Yes", panel, {-200.0f, -110.0f}, kMenuButton, "back", game::Caption("leave.yes"), kStop);
    ui::Button* no =
        PanelButton("No", panel, {200.0f, -110.0f}, kMenuButton, "play", game::Caption("leave.no"), kGo);
    yes->onClick.AddPersistent(&manager, "Yes");
    no->onClick.AddPersistent(&manager, "No");
    blocker->gameObject()->SetActive(false);
    return blocker->gameObject();
}

// Called twice with different names. The two overlays look the same and are separate objects, so
// each can be shown without the other.
GameObject* LoadingOverlay(const std::string& name, Transform* canvas)
{
    ui::Image* overlay = Blocker(name, canvas, 0.85f);
    Caption("Text", overlay->transform(), kCentre, {0.0f, 0.0f}, {900.0f, 120.0f},
            game::Caption("level.loading"), 72);
    overlay->gameObject()->SetActive(false);
    return overlay->gameObject();
}
} // namespace

void BuildLevelMenus(Transform* canvas, UIManager& manager)
{
    // Creation order is stacking order on the canvas, so moving a call changes which panel covers
    // which.
    manager.tutorials = Hint(canvas);
    manager.Fulltutorial = FullTutorial(canvas);
    manager.pauseMenu = PauseMenu(canvas, manager);
    manager.exitpanel = ExitPanel(canvas, manager);
    manager.Loading = LoadingOverlay("Loading", canvas);
    manager.loading2 = LoadingOverlay("loading2", canvas);
    kit::LoadingWindow(canvas);
}

} // namespace game
