#include "scenes/BikeModels.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MeshBuilder.h"

#include <cmath>

namespace game
{

using namespace eng;

namespace
{
constexpr float kPi = 3.14159265358979f;

const Color kBlack{0.05f, 0.05f, 0.055f, 1.0f};
const Color kBikeRubber{0.07f, 0.07f, 0.07f, 1.0f};
const Color kChrome{0.78f, 0.79f, 0.82f, 1.0f};
const Color kSteel{0.5f, 0.51f, 0.54f, 1.0f};
const Color kEngine{0.28f, 0.28f, 0.3f, 1.0f};
const Color kHeadlight{1.0f, 0.96f, 0.78f, 1.0f};
const Color kTailLight{0.85f, 0.05f, 0.04f, 1.0f};
const Color kBikeIndicator{1.0f, 0.55f, 0.05f, 1.0f};
const Color kScreen{0.35f, 0.45f, 0.55f, 1.0f};
const Color kWhite{0.93f, 0.94f, 0.95f, 1.0f};
const Color kBikeGold{0.85f, 0.65f, 0.2f, 1.0f};
const Color kYellow{0.85f, 0.9f, 0.1f, 1.0f};

// Where the look is built round, in the bike root's space.
struct BikeFrame
{
    Vec3 bar;   // the handlebar's pivot
    Vec3 front; // front axle
    Vec3 rear;  // rear axle
};

// What differs between the styles' wheels.
struct WheelShape
{
    float frontWidth = 0.09f;
    float rearWidth = 0.1f;
    bool spoked = true;
    bool knobbly = false;
    Color rim = kChrome;
};

Quat Pitch(float degrees)
{
    return Quaternion::Euler(degrees, 0.0f, 0.0f);
}

Vec3 Mirror(const Vec3& v)
{
    return Vec3(-v.x, v.y, v.z);
}

// A pair of tubes either side of the centre line.
void TubePair(MeshBuilder& m, const Vec3& from, const Vec3& to, float radius, const Color& colour)
{
    m.Tube(from, to, radius, colour);
    m.Tube(Mirror(from), Mirror(to), radius, colour);
}

// What every style shares: frame spars, engine, swingarm, shocks, fork and the front brake caliper.
void Chassis(MeshBuilder& m, const BikeFrame& f, const Color& frame, const Color& fork, float forkWidth)
{
    const Vec3 head(0.0f, f.bar.y - 0.12f, f.bar.z - 0.04f);
    const Vec3 pivot(0.0f, 0.02f, -0.18f);
    TubePair(m, head + Vec3(0.04f, 0.0f, 0.0f), pivot + Vec3(0.1f, 0.0f, 0.0f), 0.025f, frame);
    m.Tube(head, Vec3(0.0f, -0.12f, 0.3f), 0.025f, frame);
    m.Tube(head + Vec3(0.0f, 0.08f, 0.02f), head - Vec3(0.0f, 0.12f, -0.04f), 0.045f, frame);
    // Engine: crankcase, cylinder with fins, and the clutch cover on the left.
    m.Box(Vec3(0.0f, -0.1f, 0.05f), Vec3(0.26f, 0.2f, 0.36f), kEngine);
    m.Box(Vec3(0.0f, 0.08f, 0.16f), Vec3(0.2f, 0.2f, 0.16f), kEngine, Pitch(-20.0f));
    for (int fin = 0; fin < 3; ++fin)
        m.Box(Vec3(0.0f, 0.03f + 0.05f * float(fin), 0.18f + 0.02f * float(fin)), Vec3(0.24f, 0.012f, 0.2f),
              kSteel, Pitch(-20.0f));
    m.Tube(Vec3(-0.13f, -0.1f, 0.0f), Vec3(-0.16f, -0.1f, 0.0f), 0.09f, kSteel, 16);
    // Swingarm to the rear axle, rear shocks up to the seat rail.
    TubePair(m, pivot + Vec3(0.1f, 0.0f, 0.0f), f.rear + Vec3(0.1f, 0.0f, 0.0f), 0.022f, kBlack);
    TubePair(m, f.rear + Vec3(0.1f, 0.06f, 0.12f), Vec3(0.1f, 0.36f, -0.38f), 0.028f, kSteel);
    // Fork legs from the top clamp to the front axle, with the clamps across them.
    TubePair(m, Vec3(forkWidth, head.y + 0.1f, head.z + 0.03f), f.front + Vec3(forkWidth, 0.0f, 0.0f), 0.028f,
             fork);
    m.Box(head + Vec3(0.0f, 0.1f, 0.03f), Vec3(2.0f * forkWidth + 0.07f, 0.03f, 0.07f), kSteel);
    m.Box(head + Vec3(0.0f, -0.1f, 0.06f), Vec3(2.0f * forkWidth + 0.07f, 0.035f, 0.07f), kSteel);
    m.Box(f.front + Vec3(forkWidth + 0.01f, 0.1f, -0.1f), Vec3(0.035f, 0.08f, 0.06f), kBlack);
    // Side stand folded, chain guard.
    m.Tube(Vec3(-0.12f, -0.1f, -0.12f), Vec3(-0.15f, -0.2f, -0.42f), 0.012f, kBlack);
    m.Box(f.rear * 0.5f + Vec3(-0.13f, 0.03f, -0.05f), Vec3(0.02f, 0.05f, 0.45f), kBlack);
}

// A round headlight with its rim, facing forward, at `at` in the handlebar's or body's space.
void Headlight(MeshBuilder& m, const Vec3& at, float radius)
{
    m.Tube(at - Vec3(0.0f, 0.0f, 0.06f), at + Vec3(0.0f, 0.0f, 0.02f), radius + 0.012f, kChrome, 16);
    m.Ball(at + Vec3(0.0f, 0.0f, 0.02f), Vec3(radius, radius, 0.03f), kHeadlight);
}

void TailLight(MeshBuilder& m, const Vec3& at)
{
    m.Box(at, Vec3(0.12f, 0.05f, 0.04f), kTailLight);
    m.Box(at + Vec3(0.0f, -0.08f, -0.01f), Vec3(0.16f, 0.1f, 0.01f), kWhite); // number plate
    m.Box(at + Vec3(0.12f, -0.02f, 0.0f), Vec3(0.04f, 0.03f, 0.04f), kBikeIndicator);
    m.Box(at + Vec3(-0.12f, -0.02f, 0.0f), Vec3(0.04f, 0.03f, 0.04f), kBikeIndicator);
}

void Commuter(MeshBuilder& m, const BikeFrame& f, const Color& paint)
{
    Chassis(m, f, kBlack, kChrome, 0.085f);
    m.Ball(Vec3(0.0f, 0.4f, 0.22f), Vec3(0.15f, 0.1f, 0.24f), paint);
    m.Box(Vec3(0.0f, 0.26f, -0.12f), Vec3(0.24f, 0.16f, 0.22f), paint); // side covers
    m.Box(Vec3(0.0f, 0.47f, -0.33f), Vec3(0.27f, 0.08f, 0.66f), kBlack);
    m.Box(Vec3(0.0f, 0.38f, -0.6f), Vec3(0.24f, 0.1f, 0.3f), paint, Pitch(-8.0f));
    // Chrome rack behind the seat.
    TubePair(m, Vec3(0.12f, 0.45f, -0.55f), Vec3(0.12f, 0.48f, -0.88f), 0.012f, kChrome);
    m.Tube(Vec3(-0.12f, 0.48f, -0.88f), Vec3(0.12f, 0.48f, -0.88f), 0.012f, kChrome);
    TailLight(m, Vec3(0.0f, 0.38f, -0.84f));
    // Low front mudguard hugging the tyre, long rear one.
    m.Box(f.front + Vec3(0.0f, 0.34f, 0.02f), Vec3(0.13f, 0.02f, 0.36f), paint, Pitch(5.0f));
    m.Box(f.rear + Vec3(0.0f, 0.36f, -0.08f), Vec3(0.14f, 0.02f, 0.4f), paint, Pitch(-15.0f));
    // Chrome exhaust down from the cylinder, along the right side to a long silencer.
    m.Tube(Vec3(0.06f, 0.05f, 0.26f), Vec3(0.12f, -0.2f, 0.2f), 0.025f, kChrome);
    m.Tube(Vec3(0.12f, -0.2f, 0.2f), Vec3(0.16f, -0.2f, -0.3f), 0.025f, kChrome);
    m.Tube(Vec3(0.16f, -0.2f, -0.3f), Vec3(0.17f, -0.06f, -0.86f), 0.05f, kChrome, 16);
}

void Trail(MeshBuilder& m, const BikeFrame& f, const Color& paint)
{
    Chassis(m, f, kSteel, kBikeGold, 0.09f);
    m.Box(Vec3(0.0f, 0.42f, 0.2f), Vec3(0.26f, 0.16f, 0.34f), paint, Pitch(6.0f));
    // Radiator shrouds either side of the tank.
    m.Box(Vec3(0.14f, 0.3f, 0.28f), Vec3(0.03f, 0.22f, 0.28f), paint, Pitch(10.0f));
    m.Box(Vec3(-0.14f, 0.3f, 0.28f), Vec3(0.03f, 0.22f, 0.28f), paint, Pitch(10.0f));
    m.Box(Vec3(0.0f, 0.52f, -0.25f), Vec3(0.22f, 0.08f, 0.78f), kBlack, Pitch(-4.0f));
    // Number boards on the sides, rising tail.
    m.Box(Vec3(0.13f, 0.34f, -0.45f), Vec3(0.02f, 0.16f, 0.3f), kWhite);
    m.Box(Vec3(-0.13f, 0.34f, -0.45f), Vec3(0.02f, 0.16f, 0.3f), kWhite);
    m.Box(Vec3(0.0f, 0.55f, -0.72f), Vec3(0.18f, 0.02f, 0.3f), paint, Pitch(-14.0f));
    TailLight(m, Vec3(0.0f, 0.5f, -0.88f));
    // High front mudguard under the bar, well clear of the tyre.
    m.Box(f.front + Vec3(0.0f, 0.4f, 0.06f), Vec3(0.16f, 0.02f, 0.5f), paint, Pitch(-6.0f));
    // Engine guard plate and a high exhaust tucked under the seat on the right.
    m.Box(Vec3(0.0f, -0.24f, 0.08f), Vec3(0.2f, 0.02f, 0.4f), kSteel, Pitch(-10.0f));
    m.Tube(Vec3(0.06f, 0.05f, 0.26f), Vec3(0.14f, 0.1f, 0.0f), 0.025f, kSteel);
    m.Tube(Vec3(0.14f, 0.1f, 0.0f), Vec3(0.15f, 0.3f, -0.35f), 0.025f, kSteel);
    m.Tube(Vec3(0.15f, 0.3f, -0.35f), Vec3(0.15f, 0.42f, -0.8f), 0.055f, kSteel, 16);
}

void Roadster(MeshBuilder& m, const BikeFrame& f, const Color& paint)
{
    Chassis(m, f, kBlack, kBlack, 0.1f);
    // Police livery: white tank and tail, a band of the paint along them.
    m.Ball(Vec3(0.0f, 0.42f, 0.22f), Vec3(0.17f, 0.12f, 0.27f), kWhite);
    m.Box(Vec3(0.0f, 0.42f, 0.22f), Vec3(0.35f, 0.05f, 0.4f), paint);
    m.Box(Vec3(0.0f, 0.49f, -0.3f), Vec3(0.28f, 0.08f, 0.56f), kBlack);
    m.Box(Vec3(0.0f, 0.44f, -0.66f), Vec3(0.22f, 0.1f, 0.3f), kWhite, Pitch(-10.0f));
    TailLight(m, Vec3(0.0f, 0.42f, -0.84f));
    m.Box(f.front + Vec3(0.0f, 0.33f, 0.0f), Vec3(0.15f, 0.02f, 0.34f), kBlack, Pitch(4.0f));
    // Panniers either side of the rear wheel in the livery, with yellow reflective bands.
    for (float side : {1.0f, -1.0f})
    {
        m.Box(Vec3(side * 0.26f, 0.2f, -0.58f), Vec3(0.16f, 0.3f, 0.42f), kWhite);
        m.Box(Vec3(side * 0.345f, 0.2f, -0.58f), Vec3(0.01f, 0.08f, 0.43f), kYellow);
        m.Box(Vec3(side * 0.345f, 0.26f, -0.58f), Vec3(0.01f, 0.04f, 0.43f), paint);
    }
    // The light mast behind the seat that carries the light bar.
    m.Tube(Vec3(0.0f, 0.46f, -0.72f), Vec3(0.0f, 0.72f, -0.75f), 0.02f, kBlack);
    m.Box(Vec3(0.0f, 0.71f, -0.75f), Vec3(0.44f, 0.03f, 0.06f), kBlack);
    // Short twin silencers on the right.
    m.Tube(Vec3(0.06f, 0.05f, 0.26f), Vec3(0.14f, -0.22f, 0.1f), 0.028f, kSteel);
    m.Tube(Vec3(0.14f, -0.22f, 0.1f), Vec3(0.18f, -0.12f, -0.25f), 0.028f, kSteel);
    m.Tube(Vec3(0.18f, -0.12f, -0.25f), Vec3(0.19f, 0.02f, -0.62f), 0.06f, kSteel, 16);
}

void Superbike(MeshBuilder& m, const BikeFrame& f, const Color& paint)
{
    const Color accent = kWhite;
    Chassis(m, f, kSteel, kBikeGold, 0.1f);
    m.Ball(Vec3(0.0f, 0.44f, 0.18f), Vec3(0.17f, 0.11f, 0.26f), paint);
    m.Box(Vec3(0.0f, 0.5f, -0.3f), Vec3(0.24f, 0.07f, 0.4f), kBlack);
    // Nose with twin lights and a screen, side fairings over the engine, a belly pan.
    m.Prism(Vec3(0.0f, 0.42f, 0.66f), Vec3(0.34f, 0.22f, 0.34f), paint, Pitch(-35.0f));
    m.Ball(Vec3(0.0f, 0.38f, 0.72f), Vec3(0.17f, 0.12f, 0.14f), paint);
    m.Ball(Vec3(0.07f, 0.4f, 0.84f), Vec3(0.05f, 0.03f, 0.02f), kHeadlight);
    m.Ball(Vec3(-0.07f, 0.4f, 0.84f), Vec3(0.05f, 0.03f, 0.02f), kHeadlight);
    m.Box(Vec3(0.0f, 0.6f, 0.6f), Vec3(0.28f, 0.012f, 0.26f), kScreen, Pitch(-50.0f));
    for (float side : {1.0f, -1.0f})
    {
        m.Box(Vec3(side * 0.16f, 0.18f, 0.42f), Vec3(0.03f, 0.4f, 0.5f), paint,
              Quaternion::Euler(-15.0f, 0.0f, side * 6.0f));
        m.Box(Vec3(side * 0.175f, 0.12f, 0.4f), Vec3(0.012f, 0.06f, 0.5f), accent, Pitch(-15.0f));
    }
    m.Prism(Vec3(0.0f, -0.16f, 0.1f), Vec3(0.3f, 0.14f, 0.6f), paint, Quaternion::Euler(180.0f, 0.0f, 0.0f));
    // The tail cone rises over the rear wheel, a hugger over the tyre.
    m.Prism(Vec3(0.0f, 0.5f, -0.62f), Vec3(0.24f, 0.16f, 0.55f), paint, Pitch(8.0f));
    m.Box(Vec3(0.0f, 0.54f, -0.62f), Vec3(0.06f, 0.05f, 0.4f), accent);
    TailLight(m, Vec3(0.0f, 0.52f, -0.88f));
    m.Box(f.rear + Vec3(0.0f, 0.33f, 0.1f), Vec3(0.18f, 0.02f, 0.3f), kBlack, Pitch(-20.0f));
    m.Box(f.front + Vec3(0.0f, 0.33f, 0.0f), Vec3(0.14f, 0.02f, 0.3f), paint, Pitch(4.0f));
    // Stubby can angled up on the right.
    m.Tube(Vec3(0.06f, -0.05f, 0.25f), Vec3(0.13f, -0.24f, 0.0f), 0.03f, kSteel);
    m.Tube(Vec3(0.13f, -0.24f, 0.0f), Vec3(0.17f, -0.05f, -0.3f), 0.03f, kSteel);
    m.Tube(Vec3(0.17f, -0.05f, -0.3f), Vec3(0.18f, 0.1f, -0.6f), 0.065f, kEngine, 16);
}

// The bar, in the handlebar's space: its centre is the pivot, the grips sit 0.26-0.34 m out.
void Bar(MeshBuilder& m, BikeStyle style, const Color& paint)
{
    const bool clipOns = style == BikeStyle::Superbike;
    const float rise = clipOns ? -0.06f : 0.0f;
    m.Box(Vec3(0.0f, rise - 0.03f, -0.02f), Vec3(0.14f, 0.03f, 0.09f), kSteel);
    for (float side : {1.0f, -1.0f})
    {
        m.Tube(Vec3(side * 0.04f, rise, 0.0f), Vec3(side * 0.26f, 0.0f, -0.02f), 0.013f,
               clipOns ? kBlack : kChrome);
        m.Tube(Vec3(side * 0.25f, 0.0f, -0.02f), Vec3(side * 0.35f, 0.0f, -0.02f), 0.019f, kBlack);
        m.Tube(Vec3(side * 0.18f, 0.01f, 0.01f), Vec3(side * 0.3f, 0.0f, 0.07f), 0.007f, kSteel); // lever
    }
    m.Box(Vec3(0.0f, rise + 0.05f, 0.0f), Vec3(0.14f, 0.07f, 0.06f), kBlack, Pitch(-30.0f)); // clocks
    switch (style)
    {
    case BikeStyle::Commuter:
        Headlight(m, Vec3(0.0f, -0.12f, 0.13f), 0.075f);
        m.Box(Vec3(0.11f, -0.1f, 0.1f), Vec3(0.04f, 0.03f, 0.05f), kBikeIndicator);
        m.Box(Vec3(-0.11f, -0.1f, 0.1f), Vec3(0.04f, 0.03f, 0.05f), kBikeIndicator);
        break;
    case BikeStyle::Trail:
        // Front number board round the light, hand guards over the grips.
        m.Box(Vec3(0.0f, -0.13f, 0.13f), Vec3(0.2f, 0.2f, 0.02f), paint, Pitch(-15.0f));
        Headlight(m, Vec3(0.0f, -0.14f, 0.15f), 0.045f);
        for (float side : {1.0f, -1.0f})
            m.Box(Vec3(side * 0.3f, 0.01f, 0.05f), Vec3(0.12f, 0.06f, 0.02f), paint,
                  Quaternion::Euler(0.0f, side * 20.0f, 0.0f));
        break;
    case BikeStyle::Roadster:
        // A cowl round the light with a short fly screen.
        m.Ball(Vec3(0.0f, -0.1f, 0.09f), Vec3(0.12f, 0.11f, 0.1f), paint);
        Headlight(m, Vec3(0.0f, -0.1f, 0.16f), 0.075f);
        m.Box(Vec3(0.0f, 0.02f, 0.13f), Vec3(0.2f, 0.12f, 0.01f), kScreen, Pitch(-20.0f));
        break;
    case BikeStyle::Superbike:
        break; // its lights sit in the fairing
    }
}

// A wheel in its own space: tyre, rim, spokes or cast arms, hub and brake disc, round X.
void WheelMesh(MeshBuilder& m, float radius, float width, const WheelShape& shape, bool front)
{
    const float wall = std::min(0.06f, 0.3f * radius);
    m.Ring(Vec3(0.0f), radius - wall, wall, width, kBikeRubber, 24);
    if (shape.knobbly)
        for (int k = 0; k < 28; ++k)
        {
            const Quat turn = Quaternion::Euler(360.0f * float(k) / 28.0f, 0.0f, 0.0f);
            const Vec3 at(k % 2 == 0 ? 0.02f : -0.02f, radius - 0.008f, 0.0f);
            m.Box(Quaternion::Rotate(turn, at), Vec3(0.05f, 0.025f, 0.035f), kBikeRubber, turn);
        }
    const float rim = radius - 2.0f * wall;
    m.Ring(Vec3(0.0f), rim, 0.012f, 0.6f * width, shape.rim, 24);
    m.Tube(Vec3(-0.06f, 0.0f, 0.0f), Vec3(0.06f, 0.0f, 0.0f), 0.04f, kSteel, 16);
    if (shape.spoked)
    {
        for (int s = 0; s < 18; ++s)
        {
            const float a = 2.0f * kPi * float(s) / 18.0f;
            const Vec3 out(0.0f, std::cos(a), std::sin(a));
            const float side = s % 2 == 0 ? 0.045f : -0.045f;
            m.Tube(Vec3(side, 0.0f, 0.0f) + out * 0.035f, out * (rim - 0.005f), 0.004f, kSteel, 4);
        }
    }
    else
    {
        for (int s = 0; s < 5; ++s)
        {
            const float a = 360.0f * float(s) / 5.0f;
            const Quat turn = Quaternion::Euler(a, 0.0f, 0.0f);
            m.Box(Quaternion::Rotate(turn, Vec3(0.0f, 0.5f * rim, 0.0f)), Vec3(0.03f, rim, 0.035f), shape.rim,
                  turn);
        }
    }
    const float disc = 0.5f * rim + 0.02f;
    const float at = front ? 0.07f : -0.07f;
    m.Tube(Vec3(at - 0.004f, 0.0f, 0.0f), Vec3(at + 0.004f, 0.0f, 0.0f), disc, kSteel, 16);
}

WheelShape WheelsOf(BikeStyle style)
{
    switch (style)
    {
    case BikeStyle::Commuter:
        return {.frontWidth = 0.09f, .rearWidth = 0.1f, .spoked = true, .knobbly = false, .rim = kChrome};
    case BikeStyle::Trail:
        return {.frontWidth = 0.09f, .rearWidth = 0.11f, .spoked = true, .knobbly = true, .rim = kBlack};
    case BikeStyle::Roadster:
        return {.frontWidth = 0.11f, .rearWidth = 0.14f, .spoked = false, .knobbly = false, .rim = kSteel};
    case BikeStyle::Superbike:
        break;
    }
    return {.frontWidth = 0.12f, .rearWidth = 0.18f, .spoked = false, .knobbly = false, .rim = kBikeGold};
}

void Attach(const char* name, Transform* parent, const Vec3& at, MeshBuilder& shapes)
{
    CreateMeshObject(name, parent, shapes)->transform()->SetLocalPosition(at);
}

Vec3 InRoot(const BikeLookMounts& mounts, const Transform* node)
{
    return mounts.body->InverseTransformPoint(node->position()) - mounts.rootInBody;
}
} // namespace

void AddBikeLook(const BikeLookMounts& mounts, BikeStyle style, const Color& paint, float wheelRadius)
{
    if (mounts.body == nullptr || mounts.handlebar == nullptr || mounts.frontWheel == nullptr ||
        mounts.rearWheel == nullptr)
    {
        Log::Error("BikeModels: a bike look needs its body, handlebar and both wheels; no look added");
        return;
    }
    const BikeFrame frame{.bar = InRoot(mounts, mounts.handlebar),
                          .front = InRoot(mounts, mounts.frontWheel),
                          .rear = InRoot(mounts, mounts.rearWheel)};
    MeshBuilder body;
    switch (style)
    {
    case BikeStyle::Commuter:
        Commuter(body, frame, paint);
        break;
    case BikeStyle::Trail:
        Trail(body, frame, paint);
        break;
    case BikeStyle::Roadster:
        Roadster(body, frame, paint);
        break;
    case BikeStyle::Superbike:
        Superbike(body, frame, paint);
        break;
    }
    Attach("BodyLook", mounts.body, mounts.rootInBody, body);
    MeshBuilder bar;
    Bar(bar, style, paint);
    Attach("BarLook", mounts.handlebar, Vec3(0.0f), bar);
    const WheelShape wheels = WheelsOf(style);
    MeshBuilder front;
    WheelMesh(front, wheelRadius, wheels.frontWidth, wheels, true);
    Attach("WheelLook", mounts.frontWheel, Vec3(0.0f), front);
    MeshBuilder rear;
    WheelMesh(rear, wheelRadius, wheels.rearWidth, wheels, false);
    Attach("WheelLook", mounts.rearWheel, Vec3(0.0f), rear);
}

} // namespace game
