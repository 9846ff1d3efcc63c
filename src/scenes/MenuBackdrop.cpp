/*
 * Builds the street scene that stands behind a menu: lighting, road, buildings, parked cars, a
 * display bike and a camera, all placed in world coordinates. BuildMenuBackdrop runs the steps.
 * Road and buildings add their geometry to one shared MeshBuilder that becomes a single object,
 * while the cars and the bike are objects of their own. The road constants tie the parts together:
 * kerbs, lamps, building fronts and cars take their z from the centre line and half width, so
 * moving the road moves them too.
 */
#include "platform/math/Quaternion.h"
#include "platform/render/MeshBuilder.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/BuildingArchetypes.h"
#include "scenes/CarModels.h"
#include "scenes/Showroom.h"
#include "scenes/StageParts.h"

namespace game
{

using namespace eng;

namespace
{
const Color kAsphalt{0.23f, 0.23f, 0.25f, 1.0f};
const Color kPavement{0.62f, 0.61f, 0.58f, 1.0f};
const Color kKerb{0.72f, 0.71f, 0.68f, 1.0f};
const Color kMarking{0.92f, 0.9f, 0.8f, 1.0f};
const Color kPole{0.3f, 0.3f, 0.32f, 1.0f};
const Color kLampGlow{1.0f, 0.93f, 0.7f, 1.0f};
const Color kSky{0.55f, 0.66f, 0.8f, 1.0f};
constexpr float kRoadZ = -1.0f;   // the road's centre line, along X
constexpr float kRoadHalf = 4.5f; // m, centre line to kerb
constexpr float kPavementDepth = 3.5f;
constexpr float kStreetFrom = -40.0f; // m along X the street runs over
constexpr float kStreetTo = 60.0f;

// A street along X: road with a dashed centre line, kerbs, pavements both sides, lamps.
void Street(MeshBuilder& m)
{
    const float length = kStreetTo - kStreetFrom;
    const float mid = 0.5f * (kStreetFrom + kStreetTo);
    // Centred 0.05 m down and 0.1 m thick, the slab has its surface at y = 0, the height the
    // markings and the bike are placed on.
    m.Box(Vec3(mid, -0.05f, kRoadZ), Vec3(length, 0.1f, 2.0f * kRoadHalf), kAsphalt);
    for (float x = kStreetFrom; x < kStreetTo; x += 6.0f)
        m.Box(Vec3(x, 0.005f, kRoadZ), Vec3(3.0f, 0.01f, 0.15f), kMarking);
    // Side +1 gives the near kerb at z = 3.5 and -1 the far one at z = -5.5; multiplying by side
    // turns each offset outwards from the road.
    for (float side : {1.0f, -1.0f})
    {
        const float kerb = kRoadZ + side * kRoadHalf;
        m.Box(Vec3(mid, 0.075f, kerb + side * 0.5f * kPavementDepth), Vec3(length, 0.15f, kPavementDepth),
              kPavement);
        // The kerb overlaps the pavement's edge, so its top is at 0.16 against 0.15; with equal
        // heights the two faces would coincide and flicker.
        m.Box(Vec3(mid, 0.08f, kerb + side * 0.1f), Vec3(length, 0.16f, 0.2f), kKerb);
    }
    // The poles stand on the far pavement at z = -6.1, and their arms reach back towards the
    // camera so that the heads hang over the road.
    const float lampZ = kRoadZ - kRoadHalf - 0.6f;
    for (float x = kStreetFrom + 6.0f; x < kStreetTo; x += 14.0f)
    {
        m.Tube(Vec3(x, 0.15f, lampZ), Vec3(x, 5.5f, lampZ), 0.08f, kPole);
        m.Tube(Vec3(x, 5.5f, lampZ), Vec3(x, 5.7f, lampZ + 1.2f), 0.05f, kPole);
        m.Box(Vec3(x, 5.6f, lampZ + 1.4f), Vec3(0.35f, 0.12f, 0.6f), kPole);
        m.Box(Vec3(x, 5.53f, lampZ + 1.4f), Vec3(0.28f, 0.02f, 0.5f), kLampGlow);
    }
}

// A row of buildings along the far pavement, one of each archetype and a second shop row.
void Buildings(MeshBuilder& m)
{
    struct Lot
    {
        float width, height;
        BuildingArchetype archetype;
        Color facade;
    };
    const Lot lots[] = {
        {16.0f, 11.0f, BuildingArchetype::Warehouse, {0.5f, 0.55f, 0.65f, 1.0f}},
        {14.0f, 16.0f, BuildingArchetype::ShopRow, {0.66f, 0.42f, 0.34f, 1.0f}},
        {13.0f, 10.0f, BuildingArchetype::Houses, {0.78f, 0.72f, 0.62f, 1.0f}},
        {15.0f, 34.0f, BuildingArchetype::Offices, {0.55f, 0.58f, 0.62f, 1.0f}},
        {14.0f, 22.0f, BuildingArchetype::Apartments, {0.8f, 0.76f, 0.68f, 1.0f}},
        {12.0f, 14.0f, BuildingArchetype::ShopRow, {0.72f, 0.62f, 0.45f, 1.0f}},
        {16.0f, 28.0f, BuildingArchetype::Offices, {0.62f, 0.68f, 0.6f, 1.0f}},
    };
    constexpr float kDepth = 12.0f;
    // This comes to z = -9.5, half a metre behind the pavement's back edge; the bodies extend from
    // here away from the camera.
    const float front = kRoadZ - kRoadHalf - kPavementDepth - 0.5f;
    float x = -28.0f;
    std::vector<TownPiece> pieces;
    // One variant feeds both the body colour and the added details of a lot. It steps 3, 8, 13 and
    // so on, so lots that share an archetype still get different values.
    uint32_t variant = 3;
    for (const Lot& lot : lots)
    {
        const Vec3 base(x + 0.5f * lot.width, 0.15f, front - 0.5f * kDepth);
        TownPiece body;
        body.centre = base + Vec3(0.0f, 0.5f * lot.height, 0.0f);
        body.size = Vec3(lot.width, lot.height, kDepth);
        body.colour = BodyColour(lot.archetype, lot.facade, variant);
        pieces.push_back(body);
        AddBuildingLook(pieces, 0, {.base = base, .width = lot.width, .depth = kDepth, .height = lot.height},
                        lot.archetype, variant);
        // x is the low edge of the next lot: the first covers -28 to -12, and the gap puts the
        // second at -10.5.
        x += lot.width + 1.5f;
        variant += 5;
    }
    AddPiecesTo(m, pieces);
}

// Cars parked along the far kerb, one of each style, facing along the street.
void ParkedCars()
{
    const float z = kRoadZ - kRoadHalf + 1.2f;
    // xs, paints and styles run in parallel and the loop counts styles, so a new style needs an
    // entry in the other two or they are read past their end.
    const float xs[] = {-14.0f, -7.5f, 7.0f, 13.5f};
    const Color paints[] = {{0.75f, 0.1f, 0.1f, 1.0f},
                            {0.92f, 0.93f, 0.95f, 1.0f},
                            {0.2f, 0.55f, 0.3f, 1.0f},
                            {0.9f, 0.8f, 0.2f, 1.0f}};
    const CarStyle styles[] = {CarStyle::Hatchback, CarStyle::Saloon, CarStyle::Van, CarStyle::Pickup};
    for (size_t i = 0; i < std::size(styles); ++i)
    {
        GameObject* car = GameObject::Create("ParkedCar", nullptr);
        car->transform()->SetPositionAndRotation(Vec3(xs[i], 0.75f, z),
                                                 Quaternion::Euler(0.0f, i % 2 == 0 ? 90.0f : -90.0f, 0.0f));
        AddCarLook(car, styles[i], paints[i], styles[i] == CarStyle::Saloon);
    }
}
} // namespace

void BuildMenuBackdrop()
{
    // The low sun shines on the shop fronts, which face the camera.
    StageLighting(0.9f, Color{0.42f, 0.44f, 0.5f, 1.0f}, 150.0f);
    MeshBuilder street;
    Street(street);
    Buildings(street);
    CreateMeshObject("Street", nullptr, street);
    ParkedCars();
    const std::vector<BikeModel>& models = BikeModels();
    // With an empty catalogue the scene is built without a bike, since front() on an empty vector
    // is undefined.
    if (!models.empty())
    {
        GameObject* bike = BuildDisplayBike(models.front(), nullptr);
        bike->transform()->SetLocalPosition(Vec3(-1.2f, 0.0f, 1.5f));
        bike->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 60.0f, 0.0f));
    }
    GameObject* camera = StageCamera(kSky);
    // The bike stands right of centre, clear of the title and the play button.
    const Vec3 eye(-4.5f, 2.0f, 12.0f);
    // LookRotation gets a direction, not a point, hence target minus eye: (5, 1.4, -17), which
    // looks down -z and slightly upward.
    camera->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(Vec3(0.5f, 3.4f, -5.0f) - eye));
}

} // namespace game
