/*
 * Assembles the interface of a ride in code: the end-point marker, the timer, the rev dial, the
 * nitro bar, the riding controls, the top buttons, the sounds and finally the menus. The builders
 * leave pointers to the widgets that change during play in UIManager and in the camera's BikeUI.
 * Input runs the other way, through persistent calls that buttons make by method name on the
 * camera, the manager or the RidingControls relay.
 */
#include "scenes/LevelHud.h"

#include "frontend/Captions.h"
#include "level/BikeCamera.h"
#include "level/PointOfInterestMarker.h"
#include "level/RidingControls.h"
#include "level/UIManager.h"
#include "level/bubbleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GamePlayScene.h"
#include "scenes/HudSprites.h"
#include "scenes/HudWidgets.h"
#include "scenes/LevelMenus.h"
#include "scenes/UiKit.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace game
{

using namespace eng;
using namespace game::hud;

namespace
{
const Color kAccent{1.0f, 0.62f, 0.1f, 1.0f};
const Color kDialFace{0.05f, 0.06f, 0.09f, 0.82f};
constexpr float kDialSize = 330.0f;
constexpr int kDialMarks = 6; // 0 .. 5 thousand rpm

// The level loop is made at −16 LUFS; this sits it level with the bike's engine.
constexpr float kLevelMusicMix = 0.3f;

// Dial angle of `rpm` as the needle shows it (degrees counter-clockwise from pointing right).
float DialDegrees(float rpm)
{
    // Taken from the camera's own needle formula, so the tick marks and the needle's starting
    // angle follow any change to it.
    return -BikeCamera::NeedleAngle(rpm);
}

// The timer in a framed panel at the top centre; the label pulses once time runs low.
ui::Text* BuildTimer(Transform* hud)
{
    ui::Image* frame = Frame("TimerPanel", hud, kTop, {0.0f, -80.0f}, {380.0f, 120.0f}, kAccent);
    ui::Text* time =
        Caption("Time", frame->transform(), kCentre, {0.0f, 0.0f}, {360.0f, 110.0f}, " 0:00", 76);
    // Added disabled, so the label stays still until the effect is switched on.
    time->gameObject()->AddComponent<bubbleEffect>()->SetEnabled(false);
    return time;
}

// A round rev dial with its tick labels, the speed number and the gear letter.
void BuildDial(Transform* hud, BikeUIClass& ui)
{
    // Parts are added from back to front: face, rim, ticks and labels, then the needle, with the
    // hub on top.
    GameObject* dial = Node("Dial", hud, kTopRight, {-210.0f, -220.0f}, {kDialSize, kDialSize});
    Transform* d = dial->transform();
    Picture("Face", d, kCentre, {0.0f, 0.0f}, {kDialSize, kDialSize}, "circle", kDialFace);
    Picture("Rim", d, kCentre, {0.0f, 0.0f}, {kDialSize, kDialSize}, "ring", Color{1.0f, 1.0f, 1.0f, 0.9f});
    for (int mark = 0; mark < kDialMarks; ++mark)
    {
        const float degrees = DialDegrees(1000.0f * static_cast<float>(mark));
        const float radians = degrees * 3.14159265f / 180.0f;
        // Unit vector from the dial's centre toward the mark; at 90 degrees it is (0, 1), which
        // puts the tick at (0, 140). A tick is 34 long, so it covers radius 123 to 157, inside the
        // 165 of the face, and its number sits further in at 105.
        const Vec2 along(std::cos(radians), std::sin(radians));
        const Color tick = mark == kDialMarks - 1 ? Color::Red() : Color::White();
        ui::Image* line =
            Picture("Tick" + std::to_string(mark), d, kCentre, along * 140.0f, {34.0f, 8.0f}, "", tick);
        // The tick is drawn lying flat, so turning it by its own dial angle makes it point
        // outward.
        line->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
        Caption("Label" + std::to_string(mark), d, kCentre, along * 105.0f, {60.0f, 44.0f},
                std::to_string(mark), 34, tick);
    }
    Caption("Unit", d, kCentre, {0.0f, 62.0f}, {200.0f, 30.0f}, game::Caption("hud.rpm"), 22,
            Color{0.8f, 0.8f, 0.8f, 1.0f});
    // The needle never sweeps the lower left quarter: the speed sits there.
    ui.speedText = Caption("Speed", d, kCentre, {-58.0f, -70.0f}, {150.0f, 76.0f}, "0", 68);
    // The gear letter in a badge beside the dial.
    ui::Image* badge =
        Picture("GearBadge", d, kCentre, {-200.0f, -115.0f}, {110.0f, 110.0f}, "circle", kDialFace);
    Picture("Rim", badge->transform(), kCentre, {0.0f, 0.0f}, {110.0f, 110.0f}, "ring",
            Color{1.0f, 1.0f, 1.0f, 0.9f});
    ui.GearText = Caption("Gear", badge->transform(), kCentre, {0.0f, 0.0f}, {90.0f, 90.0f}, "N", 66);
    // The needle turns about its hub at the dial's centre.
    ui::Image* needle = Picture("Needle", d, kCentre, {0.0f, 0.0f}, {150.0f, 20.0f}, kNeedle, Color::Red());
    // The pivot lies 0.0625 × 150, about 9.4 units, from the left end. The tip therefore reaches
    // about 140.6, the radius of the tick centres, and the short tail stays under the hub, whose
    // radius is 17.
    needle->rectTransform()->SetPivot({0.0625f, 0.5f});
    needle->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, DialDegrees(0.0f)));
    ui.tachometerNeedle = needle;
    Picture("Hub", d, kCentre, {0.0f, 0.0f}, {34.0f, 34.0f}, "circle", Color{0.9f, 0.9f, 0.9f, 1.0f});
}

// The nitro reserve under the dial.
void BuildNitroBar(Transform* hud, BikeUIClass& ui)
{
    // Shares the dial's centre line and its width of 330. The dial ends 385 below the top edge and
    // this frame starts at 399, which leaves a gap of 14.
    ui::Image* frame = Frame("NitroBar", hud, kTopRight, {-210.0f, -425.0f}, {330.0f, 52.0f}, kAccent);
    Picture("Bolt", frame->transform(), kCentre, {-138.0f, 0.0f}, {40.0f, 40.0f}, kNitro, kAccent);
    // The bolt ends at -118 and the fill runs from -110 to 150, so the two do not touch.
    ui::Image* fill = Picture("Fill", frame->transform(), kCentre, {20.0f, 0.0f}, {260.0f, 30.0f}, "gradient",
                              Color::White());
    // A filled image shows only a share of itself, so the reserve can change without resizing the
    // rectangle.
    fill->SetType(ui::ImageType::Filled);
    fill->SetFillMethod(ui::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    ui.barShiftGUI = fill;
}

// The end point's mark: a direct child of the canvas, so its viewport placement maps onto the
// whole screen.
void BuildMarker(Transform* canvas)
{
    ui::Image* image =
        Picture("EndPointMarker", canvas, kCentre, {0.0f, 0.0f}, {128.0f, 128.0f}, kMarker, Color::White());
    // The marker travels across the screen, over other widgets. The group also covers the distance
    // label, which Picture's own raycast setting does not reach, so neither takes a press meant
    // for a control.
    image->gameObject()->AddComponent<ui::CanvasGroup>()->SetBlocksRaycasts(false);
    ui::Text* distance =
        Caption("Distance", image->transform(), kCentre, {0.0f, -92.0f}, {300.0f, 56.0f}, "", 44);
    auto* marker = image->gameObject()->AddComponent<PointOfInterestMarker>();
    marker->ArrowSprite = "arrow";
    marker->OnScreenSprite = kMarker;
    marker->DistanceText = distance;
    // Viewport fractions as left, bottom, width and height: the marker's area runs from 0.06 to
    // 0.94 across and from 0.12 to 0.84 up.
    marker->BoundaryRect = Rect{0.06f, 0.12f, 0.88f, 0.72f};
}

// Binds one operation twice: pressing sends `down`, releasing sends `up`, which must be the
// neutral value or the input stays applied. Each value is wrapped in an array because the call
// takes an argument list. The compiler cannot check the operation's name or the value's type
// against the method, so a rename there has to be repeated here.
void Hold(ui::Button* button, BikeCamera* camera, const char* operation, const Json& down, const Json& up)
{
    button->onPointerDown.AddPersistent(camera, operation, Json::array({down}));
    button->onPointerUp.AddPersistent(camera, operation, Json::array({up}));
}

// The held riding controls at the two bottom corners; the bottom centre stays free for the banner.
GameObject* BuildControls(Transform* hud, BikeCamera* camera)
{
    GameObject* controls = Stretched("Controls", hud);
    Transform* c = controls->transform();
    // The relay receives every riding button as well as the camera, so it can reach them without
    // searching the hierarchy.
    auto* relay = controls->AddComponent<RidingControls>();
    relay->bikeCamera = camera;
    // The arrow sprite points right when unrotated, hence 180 here, 90 for up and 270 for down.
    // Left covers 50 to 250 and Right 285 to 485, a gap of 35 between the thumbs' targets.
    relay->left = RoundButton("Left", c, kBottomLeft, {150.0f, 170.0f}, 200.0f, "arrow", 180.0f);
    relay->right = RoundButton("Right", c, kBottomLeft, {385.0f, 170.0f}, 200.0f, "arrow", 0.0f);
    relay->throttle = RoundButton("Throttle", c, kBottomRight, {-165.0f, 185.0f}, 220.0f, "arrow", 90.0f);
    relay->backPedal = RoundButton("BackPedal", c, kBottomRight, {-395.0f, 140.0f}, 180.0f, "arrow", 270.0f);
    relay->nitro = RoundButton("Nitro", c, kBottomRight, {-165.0f, 410.0f}, 170.0f, kNitro);
    relay->handbrake = RoundButton("Handbrake", c, kBottomRight, {-395.0f, 340.0f}, 170.0f, kHandbrake);
    // Throttle and back pedal send opposite signs, as do left and right; zero on release means no
    // input.
    Hold(relay->throttle, camera, "BikeAccelForward", 1.0f, 0.0f);
    Hold(relay->backPedal, camera, "BikeAccelBack", -1.0f, 0.0f);
    Hold(relay->left, camera, "BikeSteer", -1.0f, 0.0f);
    Hold(relay->right, camera, "BikeSteer", 1.0f, 0.0f);
    Hold(relay->handbrake, camera, "BikeHandBrake", true, false);
    Hold(relay->nitro, camera, "BikeShift", true, false);

    // A node of their own lets both gear buttons and their label be shown or hidden together
    // through `gearButtons`. They start hidden.
    GameObject* gears = Stretched("GearButtons", c);
    relay->gearButtons = gears;
    ui::Button* up =
        RoundButton("GearUp", gears->transform(), kBottomLeft, {150.0f, 400.0f}, 150.0f, "arrow", 90.0f);
    ui::Button* down =
        RoundButton("GearDown", gears->transform(), kBottomLeft, {385.0f, 400.0f}, 150.0f, "arrow", 270.0f);
    // Shifts are single clicks and go to the relay, unlike the held controls, which call the
    // camera directly.
    up->onClick.AddPersistent(relay, "ShiftUp");
    down->onClick.AddPersistent(relay, "ShiftDown");
    Caption("GearLabel", gears->transform(), kBottomLeft, {268.0f, 400.0f}, {90.0f, 40.0f},
            game::Caption("hud.gear"), 28);
    gears->SetActive(false);
    return controls;
}

// Pause, camera switch and reset at the top left.
void BuildTopButtons(Transform* hud, BikeCamera* camera, UIManager* manager)
{
    // The three buttons are 150 wide with centres 175 apart, which leaves 25 between neighbours.
    ui::Button* pause = RoundButton("Pause", hud, kTopLeft, {110.0f, -110.0f}, 150.0f, "pause");
    pause->onClick.AddPersistent(manager, "PauseBtnFun");
    ui::Button* view = RoundButton("CameraSwitch", hud, kTopLeft, {285.0f, -110.0f}, 150.0f, kCamera);
    view->onClick.AddPersistent(camera, "CameraSwitch");
    ui::Button* reset = RoundButton("Reset", hud, kTopLeft, {460.0f, -110.0f}, 150.0f, kReset);
    reset->onClick.AddPersistent(camera, "RestBike");
}

AudioSource* Sound(const char* name, Transform* parent, const char* clip, bool loop, bool active)
{
    GameObject* object = GameObject::Create(name, parent);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(ClipLibrary::Builtin().Get(clip));
    source->SetLoop(loop);
    // Looping sounds start by themselves once their object is activated, so switching the object
    // is enough to control them. The others wait for an explicit play.
    source->SetPlayOnAwake(loop);
    object->SetActive(active);
    return source;
}

// The HUD controller's sounds: effects, the low-time warning (off until needed) and the music
// (each switched on by the profile).
void BuildSounds(UIManager* manager)
{
    // Created without a parent, so the sounds do not depend on the canvas or on the HUD being
    // shown.
    Transform* sounds = GameObject::Create("HudSounds")->transform();
    manager->source = Sound("Effects", sounds, "click", false, false);
    manager->click = ClipLibrary::Builtin().Get("click");
    manager->timewarning = Sound("TimeWarning", sounds, "warning", true, false);
    AudioSource* music = Sound("Music", sounds, "music_level", true, false);
    music->SetMixLevel(kLevelMusicMix);
    // The manager gets the object, not the source, because the music is turned on and off by
    // activating it.
    manager->musicSource = music->gameObject();
}
} // namespace

// `layout.camera` must already be set, since the dial and the nitro bar write into its BikeUI. The
// icons are registered before any widget names them. The marker is created ahead of the HUD so
// that it lies beneath the controls, and the menus come last, above everything else and with a
// manager whose HUD fields are filled in.
void BuildLevelHud(GamePlayLayout& layout)
{
    RegisterHudSprites();
    kit::EventSystem();
    GameObject* canvasObject = kit::Canvas();
    Transform* canvas = canvasObject->transform();
    auto* manager = GameObject::Create("UIManager")->AddComponent<UIManager>();
    BikeCamera* camera = layout.camera;
    manager->TrafficeSpawner = layout.trafficSpawner;

    BuildMarker(canvas);
    Transform* hud = Stretched("HUD", canvas)->transform();
    manager->timeText = BuildTimer(hud);
    BuildDial(hud, camera->BikeUI);
    BuildNitroBar(hud, camera->BikeUI);
    manager->controls = BuildControls(hud, camera);
    BuildTopButtons(hud, camera, manager);
    BuildSounds(manager);
    BuildLevelMenus(canvas, *manager);
}

} // namespace game
