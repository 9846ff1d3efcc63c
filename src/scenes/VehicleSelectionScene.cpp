// The garage: the showroom with every bike on its stand and the gliding camera, the bike's name,
// price and stat bars, browse, buy and select, the two purchase dialogs and the currency bar.

#include "flow/LoadingManager.h"
#include "frontend/CamLerp.h"
#include "frontend/CashText.h"
#include "frontend/VehicleSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/BuildList.h"
#include "scenes/GarageCatalogue.h"
#include "scenes/MenuChrome.h"
#include "scenes/Showroom.h"
#include "scenes/UiKit.h"

#include <nlohmann/json.hpp>

namespace game
{

using namespace eng;

namespace
{
const Color kCard{0.06f, 0.07f, 0.1f, 0.82f};
const Color kBarBack{0.22f, 0.23f, 0.27f, 1.0f};
const Color kBarFill{0.98f, 0.62f, 0.12f, 1.0f};
const Color kSelect{0.25f, 0.75f, 0.35f, 1.0f};

// Returns only the fill, the part that changes later. The row's 90 units hold the caption from -1
// to 45 and the bar from -33 to -7 about its centre; the fill lies exactly over the back, so an
// amount of 0.5 covers 260 of 520.
ui::Image* StatBar(Transform* card, const char* name, const char* key, float y)
{
    Transform* row = ui::CreateUiObject(name, card, {0.0f, y}, {560.0f, 90.0f})->transform();
    kit::Caption("Caption", row, key, {0.0f, 22.0f}, {520.0f, 46.0f}, 36)
        ->SetAlignment(ui::TextAnchor::MiddleLeft);
    kit::Panel("Back", row, {0.0f, -20.0f}, {520.0f, 26.0f}, kBarBack);
    ui::Image* fill = kit::Panel("Fill", row, {0.0f, -20.0f}, {520.0f, 26.0f}, kBarFill);
    fill->SetType(ui::ImageType::Filled);
    fill->SetFillMethod(ui::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    fill->SetFillAmount(0.0f);
    return fill;
}

// The garage's lists are parallel: entry i of each describes BikeModels()[i], and every pass adds
// one entry to each, so their lengths stay equal. Prices and rides are matched to models by
// position, so the rows must keep the models' order.
void FillTable(VehicleSelection* garage)
{
    const std::vector<BikeModel>& models = BikeModels();
    std::span<const GarageRow> rows = GarageRows();
    for (size_t i = 0; i < models.size(); ++i)
    {
        // A bike the table does not price yet is shown at no rating and cannot be bought cheaply.
        const bool known = i < rows.size();
        // With 5 models and 3 rows, i of 3 and 4 take this fallback ride and the price 999999. The
        // fallback passes through the same rating functions as a measured ride, so the lists need
        // no special entry.
        const MeasuredRide ride = known ? rows[i].ride : MeasuredRide{0.0f, 99.0f, 999.0f, 99.0f};
        garage->Price.push_back(known ? rows[i].price : 999999);
        garage->SpeedValue.push_back(SpeedRating(ride));
        garage->AccelerationValue.push_back(AccelerationRating(ride));
        garage->HandleValue.push_back(HandlingRating(ride));
        garage->GripValue.push_back(GripRating(ride));
        garage->CarNames.push_back(models[i].name);
    }
}

// One arrow picture serves both directions, turned by `degrees` about z: 0 for the right button,
// 180 for the left.
ui::Button* BrowseButton(const char* name, Transform* parent, Vec2 at, float degrees)
{
    ui::Button* button = kit::Button(name, parent, "", at, {140.0f, 140.0f});
    button->targetGraphic()->SetColor({1.0f, 1.0f, 1.0f, 0.9f});
    ui::Image* icon =
        kit::Panel("Icon", button->transform(), {0.0f, 0.0f}, {90.0f, 90.0f}, {0.1f, 0.1f, 0.12f, 1.0f});
    icon->SetSprite("arrow");
    // The icon covers the middle 90 of the button's 140 units; with raycasts off, a press there
    // reaches the button's own graphic.
    icon->SetRaycastTarget(false);
    icon->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    return button;
}

void BuildDetails(VehicleSelection* garage, Transform* canvas)
{
    ui::Image* card = kit::Panel("Details", canvas, {-620.0f, -60.0f}, {620.0f, 700.0f}, kCard);
    card->SetSprite("panel");
    card->SetType(ui::ImageType::Sliced);
    Transform* c = card->transform();
    garage->NameText = kit::Label("Name", c, "", {0.0f, 270.0f}, {580.0f, 90.0f}, 60);
    garage->PriceText = kit::Label("Price", c, "", {0.0f, 180.0f}, {580.0f, 80.0f}, 52);
    garage->PriceText->SetColor({1.0f, 0.82f, 0.3f, 1.0f});
    // Rows are 110 apart and 90 high, so 20 units stay free between them; a fifth, at -370, would
    // fall off the card, which ends at -350.
    garage->Speed = StatBar(c, "Speed", "garage.speed", 70.0f);
    garage->Acceleration = StatBar(c, "Acceleration", "garage.acceleration", -40.0f);
    garage->Handle = StatBar(c, "Handle", "garage.handling", -150.0f);
    garage->Grip = StatBar(c, "Grip", "garage.grip", -260.0f);
    // Spans -345 to -295, just under the grip bar's lower edge at -293 and just inside the card's
    // at -350.
    garage->EarningText = kit::Label("EarningText", c, "", {0.0f, -320.0f}, {580.0f, 50.0f}, 36);
}

void BuildControls(VehicleSelection* garage, CamLerp* camera, Transform* canvas)
{
    kit::Caption("Title", canvas, "garage.title", {0.0f, 345.0f}, {800.0f, 110.0f}, 80);
    ui::Button* left = BrowseButton("LeftBtn", canvas, {-160.0f, -60.0f}, 180.0f);
    // Each arrow calls two scripts, the garage and the camera; both bindings are needed, or one
    // would move on without the other.
    left->onClick.AddPersistent(garage, "LeftBtnFun");
    left->onClick.AddPersistent(camera, "OnPrevious");
    ui::Button* right = BrowseButton("RightBtn", canvas, {840.0f, -60.0f}, 0.0f);
    right->onClick.AddPersistent(garage, "RightBtnFun");
    right->onClick.AddPersistent(camera, "OnNext");
    // Buy and select share one place and size, so only one of them may be active at a time.
    ui::Button* buy = kit::CaptionButton("Buybtn", canvas, "garage.buy", {640.0f, -420.0f}, {440.0f, 130.0f});
    buy->onClick.AddPersistent(garage, "BuyBtn");
    ui::Button* select =
        kit::CaptionButton("selectbtn", canvas, "garage.select", {640.0f, -420.0f}, {440.0f, 130.0f});
    select->targetGraphic()->SetColor(kSelect);
    select->onClick.AddPersistent(garage, "SelectBtn");
    kit::CaptionButton("Back", canvas, "common.back", {-760.0f, -460.0f}, {300.0f, 110.0f})
        ->onClick.AddPersistent(garage, "Back");
    // The opening state of bike 0: nothing to its left, owned.
    left->gameObject()->SetActive(false);
    buy->gameObject()->SetActive(false);
    garage->LeftBtn = left->gameObject();
    garage->RightBtn = right->gameObject();
    garage->Buybtn = buy->gameObject();
    garage->selectbtn = select->gameObject();
}

void BuildDialogs(VehicleSelection* garage, Transform* canvas)
{
    GameObject* unlock = kit::Dialog("UnLockDialoge", canvas, {1000.0f, 520.0f});
    // Everything goes on the panel rather than the backdrop, so it moves with the card when that
    // is animated.
    Transform* u = kit::DialogPanel(unlock);
    kit::Caption("Title", u, "garage.buyQuestion", {0.0f, 120.0f}, {900.0f, 120.0f}, 64);
    kit::CaptionButton("Yes", u, "common.yes", {230.0f, -130.0f})->onClick.AddPersistent(garage, "UnlockYes");
    kit::CaptionButton("No", u, "common.no", {-230.0f, -130.0f})->onClick.AddPersistent(garage, "UnlockNo");
    garage->UnLockDialoge = unlock;

    GameObject* poor = kit::Dialog("InsufficientCashDialoge", canvas, {1100.0f, 520.0f});
    Transform* p = kit::DialogPanel(poor);
    kit::Caption("Title", p, "garage.noCash", {0.0f, 110.0f}, {1000.0f, 150.0f}, 56);
    kit::CaptionButton("Ok", p, "common.ok", {0.0f, -140.0f})
        ->onClick.AddPersistent(garage, "insufficientcashok");
    garage->InsufficientCashDialoge = poor;
}
} // namespace

void BuildVehicleSelection(SceneBuild& build)
{
    // The lambda captures nothing, so it may run after this function has returned. It builds the
    // whole screen in one slice.
    build.Slice(
        []
        {
            Showroom room = BuildShowroom();
            auto* camera = room.camera->AddComponent<CamLerp>();
            camera->parent = room.cameraPositions;
            ScreenPlayers players = BuildScreenPlayers();
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            auto* garage = GameObject::Create("VehicleSelection")->AddComponent<VehicleSelection>();
            // Cars follow the showroom's order and FillTable follows BikeModels; the two must
            // agree for a bike to appear with its own name and price.
            for (GameObject* car : room.cars)
                garage->Cars.emplace_back(car);
            for (GameObject* light : room.lights)
                garage->Lights.emplace_back(light);
            FillTable(garage);
            garage->musicSource = players.music->gameObject();
            garage->soundSource = players.sound->gameObject();
            // From here the order sets what lies on top: card and controls first, then the
            // currency bar, then the dialogs, and last the loading window, whose opaque panel has
            // to cover everything.
            BuildDetails(garage, canvas);
            BuildControls(garage, camera, canvas);
            CashText* bar = BuildCurrencyBar(canvas, false);
            BuildDialogs(garage, canvas);
            BuildBarDialogs(bar, canvas, players);
            LoadingManager* loader = kit::LoadingWindow(canvas);
            garage->Loading = loader->LoadingWindow.Get();
        });
}

} // namespace game
