/*
 * Builds one pooled passer-by: a root object that carries physics, animation and behaviour, and a
 * scaled child rig that carries the bones and clothes. A random stream derived from the traffic
 * seed and the pedestrian's index supplies first the height and then the look, so the order of the
 * draws is part of the result. All walkers share one controller and its skeleton, and differ in
 * build only by the scale of their rig.
 */
#include "scenes/PedestrianModel.h"

#include "bike/PedestrianController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/traffic/TrafficSeed.h"
#include "platform/traffic/TrafficSpawner.h"
#include "scenes/HumanSkeleton.h"
#include "scenes/PedestrianAnimations.h"
#include "scenes/PedestrianDressing.h"

#include <fmt/format.h>
#include <iterator>

namespace game
{

using namespace eng;

namespace
{

// Divides the drawn height to give the rig's scale, so it has to change together with the
// proportions in StandingFit.
constexpr float kRigHeight = 1.75f; // m, the skeleton's own standing height

const Color kSkins[] = {{0.96f, 0.8f, 0.69f, 1.0f},
                        {0.87f, 0.67f, 0.52f, 1.0f},
                        {0.72f, 0.52f, 0.38f, 1.0f},
                        {0.55f, 0.38f, 0.26f, 1.0f},
                        {0.38f, 0.26f, 0.18f, 1.0f}};
const Color kHair[] = {{0.08f, 0.06f, 0.05f, 1.0f}, {0.3f, 0.18f, 0.1f, 1.0f}, {0.6f, 0.45f, 0.25f, 1.0f},
                       {0.85f, 0.75f, 0.5f, 1.0f},  {0.55f, 0.2f, 0.1f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}};
const Color kTops[] = {{0.8f, 0.25f, 0.2f, 1.0f}, {0.2f, 0.4f, 0.75f, 1.0f}, {0.25f, 0.6f, 0.3f, 1.0f},
                       {0.5f, 0.3f, 0.6f, 1.0f},  {0.9f, 0.85f, 0.3f, 1.0f}, {0.92f, 0.92f, 0.9f, 1.0f},
                       {0.2f, 0.2f, 0.22f, 1.0f}, {0.95f, 0.55f, 0.2f, 1.0f}};
const Color kTrousers[] = {{0.15f, 0.2f, 0.35f, 1.0f},
                           {0.1f, 0.1f, 0.12f, 1.0f},
                           {0.45f, 0.4f, 0.3f, 1.0f},
                           {0.3f, 0.3f, 0.32f, 1.0f},
                           {0.35f, 0.25f, 0.18f, 1.0f}};
const Color kShoes[] = {{0.08f, 0.08f, 0.08f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, {0.35f, 0.2f, 0.1f, 1.0f}};

// N is deduced from the palette, so colours can be added without touching the callers. It relies
// on the integer Range leaving out its upper bound, since N is one past the last entry.
template <size_t N>
const Color& Pick(Random& r, const Color (&palette)[N])
{
    return palette[static_cast<size_t>(r.Range(0, static_cast<int>(N)))];
}

PedestrianLook DrawLook(Random& r)
{
    // Each field takes the next value of the stream. Adding, removing or swapping a draw changes
    // the look that a given seed produces.
    PedestrianLook look;
    look.skin = Pick(r, kSkins);
    look.hair = Pick(r, kHair);
    look.top = Pick(r, kTops);
    look.trousers = Pick(r, kTrousers);
    look.shoes = Pick(r, kShoes);
    // A draw of 0.59 gives long sleeves, 0.6 gives short ones.
    look.longSleeves = r.Value() < 0.6f;
    look.longHair = r.Value() < 0.4f;
    return look;
}

// Standing upright: legs all but straight under the hips, arms hanging by the sides with the
// elbows a little back.
HumanFit StandingFit()
{
    // Positions are in the unscaled rig's space, with the ground at y = 0 and the left side at
    // negative x.
    HumanFit fit;
    fit.hips = Vec3(0.0f, 0.99f, 0.0f);
    fit.leftWrist = Vec3(-0.23f, 0.74f, 0.03f);
    fit.rightWrist = Vec3(0.23f, 0.74f, 0.03f);
    fit.leftAnkle = Vec3(-0.1f, 0.08f, -0.02f);
    fit.rightAnkle = Vec3(0.1f, 0.08f, -0.02f);
    // The poles set the way the joints bend: elbows back along -z, knees forward along +z.
    fit.elbowPole = Vec3(0.3f, 0.0f, -1.0f);
    fit.kneePole = Vec3(0.0f, 0.0f, 1.0f);
    return fit;
}

// One skeleton and controller serve every pedestrian: the animators share them.
const std::shared_ptr<AnimatorController>& SharedController()
{
    // Built on the first call and kept until the program ends. A change made through this pointer
    // reaches every pedestrian.
    static const std::shared_ptr<AnimatorController> controller =
        MakePedestrianController(MakeHumanSkeleton(StandingFit()));
    return controller;
}

} // namespace

Random PedestrianLooks(int index)
{
    Random r;
    // The + 1 keeps index 0 from multiplying to zero and using the bare traffic seed. The unsigned
    // product may wrap; as the factor is odd, different indices still give different values.
    r.Seed(Runtime::Current().Service<TrafficSeed>().Seed() ^ (0x9E3779B97F4A7C15ull * uint64_t(index + 1)));
    return r;
}

GameObject* BuildPedestrian(int index, Transform* parent, Random& looks)
{
    GameObject* walker = GameObject::Create(fmt::format("Pedestrian {}", index), parent);
    walker->SetLayer(layers::Pedestrian);
    const float height = looks.Range(1.6f, 1.9f);
    GameObject* rig = GameObject::Create("Rig", walker->transform());
    rig->SetLayer(layers::Pedestrian);
    // A height of 1.6 m gives a scale of about 0.91, 1.9 m about 1.09. Only the rig is scaled, so
    // the capsule on the root is sized in metres.
    rig->transform()->SetLocalScale(Vec3(height / kRigHeight));
    const auto& controller = SharedController();
    // The bones must exist before DressPedestrian hangs clothes on them.
    controller->skeleton()->Instantiate(rig->transform());
    DressPedestrian(rig->transform(), DrawLook(looks));

    // Has to run before the lookup below, which expects the capsule to be there.
    TrafficSpawner::AddPedestrianParts(walker);
    auto* capsule = walker->GetComponent<CapsuleCollider>();
    capsule->SetHeight(height);
    // Half the height puts the capsule's foot at the root's origin: 1.8 m is centred at 0.9 m.
    capsule->SetCenter(Vec3(0.0f, 0.5f * height, 0.0f));
    walker->AddComponent<Animator>()->SetController(controller);
    walker->AddComponent<PedestrianController>();
    return walker;
}

} // namespace game
