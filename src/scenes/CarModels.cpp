#include "scenes/CarModels.h"

#include "bike/CarWheels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"

namespace game
{

using namespace eng;

namespace
{
constexpr float kGround = -0.75f; // the road, in the car's space
constexpr float kHalfWidth = 0.9f;

const Color kGlass{0.16f, 0.22f, 0.3f, 1.0f};
const Color kCarTrim{0.12f, 0.12f, 0.13f, 1.0f};
const Color kCarRubber{0.06f, 0.06f, 0.06f, 1.0f};
const Color kRim{0.72f, 0.73f, 0.76f, 1.0f};
const Color kHeadlamp{1.0f, 0.97f, 0.85f, 1.0f};
const Color kTailLamp{0.8f, 0.05f, 0.04f, 1.0f};
const Color kCarIndicator{1.0f, 0.55f, 0.05f, 1.0f};
const Color kPlate{0.93f, 0.93f, 0.9f, 1.0f};
const Color kLivery{0.1f, 0.2f, 0.6f, 1.0f};
const Color kLiveryBand{0.9f, 0.85f, 0.1f, 1.0f};

// One style's proportions: the body's length, the wheels' places, the cabin's span along Z.
struct Shape
{
    float length = 4.2f;
    float bodyTop = 0.05f; // y of the waistline
    float wheelRadius = 0.32f;
    float axleZ = 1.3f;       // front and rear axles at ±axleZ
    float cabinFront = 0.7f;  // z where the windscreen meets the bonnet
    float cabinRear = -1.1f;  // z where the rear screen meets the boot (or the tail)
    float roof = 0.62f;       // y of the roof's top
    float screenRake = 0.45f; // m the windscreen leans back over its height
    float rearRake = 0.35f;
};

Shape ShapeOf(CarStyle style)
{
    switch (style)
    {
    case CarStyle::Hatchback:
        return {.length = 3.9f, .cabinFront = 0.55f, .cabinRear = -1.85f, .roof = 0.65f, .rearRake = 0.12f};
    case CarStyle::Saloon:
        return {.length = 4.35f,
                .axleZ = 1.38f,
                .cabinFront = 0.75f,
                .cabinRear = -1.05f,
                .roof = 0.6f,
                .screenRake = 0.5f,
                .rearRake = 0.45f};
    case CarStyle::Van:
        return {.length = 4.35f,
                .bodyTop = 0.15f,
                .axleZ = 1.45f,
                .cabinFront = 1.5f,
                .cabinRear = -2.2f,
                .roof = 1.05f,
                .screenRake = 0.35f,
                .rearRake = 0.0f};
    case CarStyle::Pickup:
        break;
    }
    return {.length = 4.35f,
            .bodyTop = 0.15f,
            .wheelRadius = 0.37f,
            .axleZ = 1.4f,
            .cabinFront = 0.95f,
            .cabinRear = -0.2f,
            .roof = 0.85f,
            .screenRake = 0.35f,
            .rearRake = 0.05f};
}

// A wheel round `at` on its axle (along X), with two dark spokes across the rim so that its turn
// shows.
void Wheel(MeshBuilder& m, const Vec3& at, float radius)
{
    m.Ring(at, radius - 0.08f, 0.08f, 0.22f, kCarRubber, 16);
    const float side = at.x > 0.0f ? 1.0f : -1.0f;
    m.Tube(at + Vec3(side * 0.02f, 0.0f, 0.0f), at + Vec3(side * 0.1f, 0.0f, 0.0f), radius - 0.13f, kRim, 16);
    m.Tube(at + Vec3(side * 0.1f, 0.0f, 0.0f), at + Vec3(side * 0.115f, 0.0f, 0.0f), 0.06f, kCarTrim, 8);
    const float spoke = 2.0f * (radius - 0.14f);
    const Vec3 face = at + Vec3(side * 0.105f, 0.0f, 0.0f);
    m.Box(face, Vec3(0.012f, spoke, 0.05f), kCarTrim);
    m.Box(face, Vec3(0.012f, 0.05f, spoke), kCarTrim);
}

// One axle's pair of wheels, turned together by CarWheels.
Transform* Axle(GameObject* car, const char* name, const Shape& s, float z)
{
    MeshBuilder m;
    for (float x : {kHalfWidth - 0.12f, -kHalfWidth + 0.12f})
        Wheel(m, Vec3(x, 0.0f, 0.0f), s.wheelRadius);
    GameObject* axle = CreateMeshObject(name, car->transform(), m);
    axle->transform()->SetLocalPosition(Vec3(0.0f, kGround + s.wheelRadius, z));
    return axle->transform();
}

// Lower body, bumpers, lamps and plates.
void Body(MeshBuilder& m, const Shape& s, const Color& paint)
{
    const float sill = kGround + 0.28f;
    const float half = 0.5f * s.length;
    m.Box(Vec3(0.0f, 0.5f * (sill + s.bodyTop), 0.0f),
          Vec3(2.0f * kHalfWidth, s.bodyTop - sill, s.length - 0.1f), paint);
    // Arches: dark recesses over each wheel, and the bumpers at both ends.
    for (float z : {s.axleZ, -s.axleZ})
        for (float x : {kHalfWidth, -kHalfWidth})
            m.Box(Vec3(x, kGround + s.wheelRadius + 0.05f, z),
                  Vec3(0.04f, 0.16f, 2.0f * s.wheelRadius + 0.15f), kCarTrim);
    for (float end : {1.0f, -1.0f})
    {
        m.Box(Vec3(0.0f, sill + 0.02f, end * (half - 0.05f)), Vec3(2.0f * kHalfWidth + 0.04f, 0.18f, 0.14f),
              kCarTrim);
        m.Box(Vec3(0.0f, sill + 0.22f, end * (half - 0.01f)), Vec3(0.42f, 0.12f, 0.04f), kPlate);
        for (float x : {0.65f, -0.65f})
        {
            m.Box(Vec3(x, s.bodyTop - 0.14f, end * (half - 0.03f)), Vec3(0.36f, 0.12f, 0.06f),
                  end > 0.0f ? kHeadlamp : kTailLamp);
            m.Box(Vec3(x * 1.25f, s.bodyTop - 0.14f, end * (half - 0.03f)), Vec3(0.1f, 0.1f, 0.06f),
                  kCarIndicator);
        }
    }
    m.Box(Vec3(0.0f, s.bodyTop - 0.2f, half - 0.03f), Vec3(0.7f, 0.16f, 0.05f), kCarTrim); // grille
}

// Glass from the waist to the roof between `front` and `rear`, raked at each end, and the roof.
void Cabin(MeshBuilder& m, const Shape& s, const Color& paint, float front, float rear)
{
    const float height = s.roof - s.bodyTop;
    const float inset = 0.08f;
    const float top = s.roof - 0.06f;
    const float glassFront = front - s.screenRake;
    const float glassRear = rear + s.rearRake;
    m.Box(Vec3(0.0f, s.bodyTop + 0.5f * (top - s.bodyTop), 0.5f * (glassFront + glassRear)),
          Vec3(2.0f * (kHalfWidth - inset), top - s.bodyTop, glassFront - glassRear), kGlass);
    auto raked = [&](float base, float topZ)
    {
        const Vec3 lo(0.0f, s.bodyTop, base), hi(0.0f, top, topZ);
        const Vec3 d = hi - lo;
        const float len = glm::length(d);
        const Quat tilt = Quaternion::FromToRotation(Vec3(0.0f, 1.0f, 0.0f), d / len);
        m.Box(0.5f * (lo + hi), Vec3(2.0f * (kHalfWidth - inset) - 0.02f, len, 0.04f), kGlass, tilt);
    };
    if (s.screenRake > 0.0f) raked(front, glassFront);
    if (s.rearRake > 0.0f) raked(rear, glassRear);
    // Roof and the pillars between the windows, in the paint.
    m.Box(Vec3(0.0f, s.roof - 0.03f, 0.5f * (glassFront + glassRear)),
          Vec3(2.0f * (kHalfWidth - inset) + 0.02f, 0.06f, glassFront - glassRear + 0.04f), paint);
    for (float x : {kHalfWidth - inset, -(kHalfWidth - inset)})
        m.Box(Vec3(x, s.bodyTop + 0.5f * height, 0.5f * (glassFront + glassRear)), Vec3(0.03f, height, 0.1f),
              paint);
}

void Hatchback(MeshBuilder& m, const Shape& s, const Color& paint)
{
    Body(m, s, paint);
    Cabin(m, s, paint, s.cabinFront, s.cabinRear);
    m.Box(Vec3(0.0f, s.roof - 0.02f, s.cabinRear + 0.1f), Vec3(1.5f, 0.04f, 0.2f), kCarTrim); // spoiler
}

void Saloon(MeshBuilder& m, const Shape& s, const Color& paint)
{
    Body(m, s, paint);
    Cabin(m, s, paint, s.cabinFront, s.cabinRear);
}

void Van(MeshBuilder& m, const Shape& s, const Color& paint)
{
    Body(m, s, paint);
    // A tall load box behind a cab whose glass is only at the front and the front doors.
    const float boxFront = 0.55f;
    m.Box(Vec3(0.0f, 0.5f * (s.bodyTop + s.roof), 0.5f * (boxFront + s.cabinRear + 0.05f)),
          Vec3(2.0f * kHalfWidth, s.roof - s.bodyTop, boxFront - s.cabinRear - 0.05f), paint);
    Cabin(m, s, paint, s.cabinFront, boxFront - 0.3f);
    m.Box(Vec3(kHalfWidth + 0.005f, 0.5f * (s.bodyTop + s.roof), -0.35f),
          Vec3(0.01f, 0.9f * (s.roof - s.bodyTop), 0.02f),
          kCarTrim); // sliding door's seam
    m.Box(Vec3(0.0f, 0.5f * (s.bodyTop + s.roof), s.cabinRear + 0.02f),
          Vec3(0.02f, s.roof - s.bodyTop, 0.02f),
          kCarTrim); // rear doors' seam
}

void Pickup(MeshBuilder& m, const Shape& s, const Color& paint)
{
    Body(m, s, paint);
    Cabin(m, s, paint, s.cabinFront, s.cabinRear);
    // The open bed: floor, sides and tailgate behind the cab.
    const float bedFront = s.cabinRear - 0.05f, bedRear = -0.5f * s.length + 0.05f;
    const float mid = 0.5f * (bedFront + bedRear), len = bedFront - bedRear;
    m.Box(Vec3(0.0f, s.bodyTop + 0.005f, mid), Vec3(2.0f * kHalfWidth - 0.16f, 0.01f, len), kCarTrim);
    for (float x : {kHalfWidth - 0.04f, -kHalfWidth + 0.04f})
        m.Box(Vec3(x, s.bodyTop + 0.2f, mid), Vec3(0.08f, 0.4f, len), paint);
    m.Box(Vec3(0.0f, s.bodyTop + 0.2f, bedRear + 0.04f), Vec3(2.0f * kHalfWidth, 0.4f, 0.08f), paint);
    m.Box(Vec3(0.0f, s.bodyTop + 0.28f, bedFront), Vec3(2.0f * kHalfWidth - 0.1f, 0.56f, 0.06f), kCarTrim);
}

void Livery(MeshBuilder& m, const Shape& s)
{
    for (float x : {kHalfWidth + 0.005f, -kHalfWidth - 0.005f})
    {
        m.Box(Vec3(x, s.bodyTop - 0.2f, 0.0f), Vec3(0.01f, 0.14f, s.length - 0.3f), kLivery);
        m.Box(Vec3(x, s.bodyTop - 0.09f, 0.0f), Vec3(0.01f, 0.06f, s.length - 0.3f), kLiveryBand);
    }
    m.Box(Vec3(0.0f, s.bodyTop + 0.005f, s.cabinFront + 0.5f * (0.5f * s.length - s.cabinFront)),
          Vec3(0.9f, 0.01f, 0.5f), kLivery); // bonnet panel
}
} // namespace

CarStyle CarStyleFor(int index, bool police)
{
    if (police) return CarStyle::Saloon;
    // The paints cycle every six cars; the styles every four, shifted once per paint cycle, so a
    // paint comes back on another body.
    constexpr CarStyle kOrder[] = {CarStyle::Hatchback, CarStyle::Saloon, CarStyle::Pickup, CarStyle::Van};
    const auto i = static_cast<unsigned>(index); // a pool index; wrapping keeps any int in range
    return kOrder[(i + i / 6u) % 4u];
}

void AddCarLook(GameObject* car, CarStyle style, const Color& paint, bool police)
{
    const Shape shape = ShapeOf(style);
    MeshBuilder m;
    switch (style)
    {
    case CarStyle::Hatchback:
        Hatchback(m, shape, paint);
        break;
    case CarStyle::Saloon:
        Saloon(m, shape, paint);
        break;
    case CarStyle::Van:
        Van(m, shape, paint);
        break;
    case CarStyle::Pickup:
        Pickup(m, shape, paint);
        break;
    }
    if (police) Livery(m, shape);
    CreateMeshObject("CarLook", car->transform(), m);
    auto* wheels = car->AddComponent<CarWheels>();
    wheels->frontAxle = Axle(car, "Front Wheels", shape, shape.axleZ);
    wheels->rearAxle = Axle(car, "Rear Wheels", shape, -shape.axleZ);
    wheels->radius = shape.wheelRadius;
}

std::vector<CarBox> CarColliderBoxes(CarStyle style)
{
    // Across the bumpers, which stand widest; the lower body from the road to the waist, bumper
    // to bumper, and the cabin (or the van's load box) from the waist to the roof. A pickup's bed
    // is solid to the top of its sides and open above.
    const Shape shape = ShapeOf(style);
    const float width = 2.0f * kHalfWidth + 0.04f;
    auto box = [&](float bottom, float top, float rear, float front)
    {
        return CarBox{.centre = Vec3(0.0f, 0.5f * (bottom + top), 0.5f * (rear + front)),
                      .size = Vec3(width, top - bottom, front - rear)};
    };
    const float half = 0.5f * shape.length;
    std::vector<CarBox> boxes = {box(kGround, shape.bodyTop, -half, half),
                                 box(shape.bodyTop, shape.roof, shape.cabinRear, shape.cabinFront)};
    if (style == CarStyle::Pickup)
        boxes.push_back(box(shape.bodyTop, shape.bodyTop + 0.4f, -half, shape.cabinRear));
    return boxes;
}

void AddCarCollider(GameObject* car, CarStyle style)
{
    for (const CarBox& box : CarColliderBoxes(style))
    {
        auto* collider = car->AddComponent<BoxCollider>();
        collider->SetCenter(box.centre);
        collider->SetSize(box.size);
    }
}

} // namespace game
