#include "scenes/BikeCatalogue.h"

#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "level/Game_Manager.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/BikeMirrors.h"
#include "scenes/GamePlayScene.h"
#include "scenes/PoliceCar.h"
#include "scenes/RiderModel.h"

namespace game
{

using namespace eng;

namespace
{
// Bike-space geometry shared by every model. The root sits 0.5 m above the ground at rest;
// each visible wheel starts at the top of its suspension travel, 0.35 m above the ground.
constexpr float kWheelBase = 1.4f;  // m between the axles
constexpr float kWheelTop = -0.15f; // m, visible wheel centre at set-up, bike space
const Vec3 kBodySize{0.5f, 0.7f, 1.8f};
const Vec3 kBodyCentre{0.0f, 0.15f, 0.0f};
constexpr float kIdleLevel = 0.15f;
constexpr float kLowLevel = 0.12f;
constexpr float kHighLevel = 0.18f;
constexpr float kNitroLevel = 0.2f;
constexpr float kGearLevel = 0.3f;
constexpr float kCrashLevel = 0.6f;
// The rear tyre's contact point at rest, in bike space: the visible bike leans about it.
const Vec3 kLeanPivot{0.0f, -0.5f, -0.5f * kWheelBase};

HitGround Surface(const char* tag, bool rolling, Color color)
{
    HitGround s;
    s.tag = tag;
    s.grounded = rolling;
    s.brakeSound = ClipLibrary::Builtin().Get("skid");
    s.groundSound = ClipLibrary::Builtin().Get("rolling");
    s.brakeColor = color;
    return s;
}

// Torque held near its peak from 2000 RPM to the top of the shift range, so every gear pulls
// until the upshift and the top gear still pulls at top speed.
const std::vector<float> kFlatTorque{0.8f, 0.82f, 0.85f, 0.88f, 0.92f, 0.96f, 1.0f, 1.0f,
                                     1.0f, 1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f, 1.0f,
                                     1.0f, 1.0f,  0.97f, 0.93f, 0.88f, 0.82f};

// The controller's forces are fixed (a 3000 coasting brake per wheel, a 10 000 airborne push per
// wheel, a 500 000 reset push), so the bodies weigh about ten tonnes in the engine's mass unit and
// every value that acts on mass scales with them: springs (ride height kept), dampers, wheel
// weights, brake torques and engine torque.
BikeModel Model(std::string name, Color paint, float mass)
{
    BikeModel m;
    m.name = std::move(name);
    m.paint = paint;
    m.bodyMass = mass;
    m.efficiencyTable = kFlatTorque;
    // Unsprung mass, about 5 % of the body: the collider adds its weight to the tyre load.
    m.wheel.Weight = 0.05f * mass;
    // The root rides 0.5 m up: each spring carries half the weight 0.05 m short of its target.
    m.setting.springs = mass * 9.81f * 0.5f / 0.05f;
    m.setting.dampers = 9.0f * mass;
    m.setting.shiftCentre = Vec3(0.0f, -0.05f, -0.15f);
    return m;
}

std::vector<BikeModel> MakeModels()
{
    std::vector<BikeModel> models;
    {
        BikeModel m = Model("Street 125", Color(0.2f, 0.5f, 0.9f, 1.0f), 12000.0f);
        m.airDrag = 0.0012f;
        m.setting.bikePower = 265.0f;
        m.setting.shiftPower = 360.0f;
        m.setting.brakePower = 16500.0f;
        m.setting.LimitForwardSpeed = 150.0f;
        m.setting.gears = {-8.0f, 8.0f, 6.0f, 4.9f, 4.1f, 3.54f};
        m.setting.stiffness = 1.6f;
        models.push_back(std::move(m));
    }
    {
        BikeModel m = Model("Trail 450", Color(0.95f, 0.6f, 0.1f, 1.0f), 10800.0f);
        m.style = BikeStyle::Trail;
        m.airDrag = 0.0007f;
        m.setting.bikePower = 300.0f;
        m.setting.shiftPower = 410.0f;
        m.setting.brakePower = 14000.0f;
        m.setting.LimitForwardSpeed = 190.0f;
        m.setting.maxSteerAngle = 35.0f;
        m.setting.gears = {-8.0f, 6.4f, 4.9f, 3.9f, 3.2f, 2.71f};
        m.setting.stiffness = 1.8f;
        m.setting.maxWheelie = 50.0f;
        models.push_back(std::move(m));
    }
    {
        BikeModel m = Model("Roadster 600", Color(0.1f, 0.2f, 0.55f, 1.0f), 11000.0f);
        m.style = BikeStyle::Roadster;
        m.airDrag = 0.0005f;
        m.setting.bikePower = 405.0f;
        m.setting.shiftPower = 550.0f;
        m.setting.brakePower = 15000.0f;
        m.setting.gears = {-8.0f, 6.0f, 4.6f, 3.6f, 2.8f, 2.2f};
        m.setting.stiffness = 2.0f;
        m.setting.shiftCentre = Vec3(0.0f, -0.05f, -0.2f);
        models.push_back(std::move(m));
    }
    {
        BikeModel m = Model("Superbike 1000", Color(0.8f, 0.08f, 0.08f, 1.0f), 11500.0f);
        m.style = BikeStyle::Superbike;
        m.airDrag = 0.00036f;
        m.setting.bikePower = 600.0f;
        m.setting.shiftPower = 810.0f;
        m.setting.brakePower = 16000.0f;
        m.setting.LimitForwardSpeed = 250.0f;
        m.setting.maxSteerAngle = 26.0f;
        m.setting.gears = {-8.0f, 5.9f, 4.4f, 3.3f, 2.4f, 1.75f};
        m.setting.shiftUpRPM = 4500.0f;
        m.setting.stiffness = 2.4f;
        m.setting.shiftCentre = Vec3(0.0f, -0.05f, -0.25f);
        models.push_back(std::move(m));
    }
    return models;
}

GameObject* Part(PrimitiveType shape, const char* name, Transform* parent, Vec3 position, Vec3 scale,
                 Color color)
{
    GameObject* part = CreatePrimitive(shape, name, parent);
    part->transform()->SetLocalPosition(position);
    part->transform()->SetLocalScale(scale);
    part->GetComponent<MeshRenderer>()->material().color = color;
    return part;
}

Transform* Empty(const char* name, Transform* parent, Vec3 position)
{
    GameObject* object = GameObject::Create(name, parent);
    object->transform()->SetLocalPosition(position);
    return object->transform();
}

// A visible wheel under its axle; its look is a child so the wheel's own rotation is free for
// the spin. Its sphere collider stands in for the wheel only while the rider has crashed.
Transform* Wheel(const char* axleName, const char* wheelName, Transform* parent, Vec3 rootInParent, float z,
                 float radius)
{
    Transform* axle = Empty(axleName, parent, rootInParent + Vec3(0.0f, kWheelTop, z));
    Transform* wheel = Empty(wheelName, axle, Vec3(0.0f));
    wheel->gameObject()->SetLayer(layers::Bike);
    auto* solid = wheel->gameObject()->AddComponent<SphereCollider>();
    solid->SetRadius(radius);
    solid->SetEnabled(false);
    return wheel;
}

AudioSource* Sound(const char* name, Transform* parent, const char* clip, bool loop, bool playOnAwake,
                   float mixLevel)
{
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->SetMixLevel(mixLevel);
    source->SetClip(ClipLibrary::Builtin().Get(clip));
    source->SetLoop(loop);
    source->SetPlayOnAwake(playOnAwake);
    return source;
}

ParticleSystem* Exhaust(const char* name, Transform* parent, float x)
{
    GameObject* object = GameObject::Create(name, parent);
    object->transform()->SetLocalPosition(Vec3(x, 0.0f, -0.95f));
    object->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    auto* emitter = object->AddComponent<ParticleSystem>();
    emitter->SetRate(0.0f);
    emitter->SetStartColor(Color(0.4f, 0.7f, 1.0f, 0.8f));
    emitter->SetStartSize(0.15f);
    emitter->SetStartSpeed(3.0f);
    emitter->SetStartLifetime(0.4f);
    emitter->SetMaxParticles(64);
    emitter->SetAdditive(true);
    return emitter;
}

} // namespace

const std::vector<BikeModel>& BikeModels()
{
    static const std::vector<BikeModel> models = MakeModels();
    return models;
}

GameObject* BuildBike(const BikeModel& model, Transform* parent, const Vec3& position)
{
    GameObject* bike = GameObject::Create(model.name, parent);
    bike->SetActive(false);
    bike->SetTag("Player");
    bike->SetLayer(layers::Bike);
    Transform* root = bike->transform();
    root->SetPosition(position);

    auto* body = bike->AddComponent<Rigidbody>();
    body->SetMass(model.bodyMass);
    body->SetDrag(0.0f);
    body->SetAirDrag(model.airDrag);
    body->SetInterpolate(true); // frames and physics steps run at different rates
    body->SetAngularDrag(10.0f);
    // The bike's own sound source, which the end trigger switches off on arrival.
    bike->AddComponent<AudioSource>()->SetPlayOnAwake(false);
    auto* shape = bike->AddComponent<BoxCollider>();
    shape->SetSize(kBodySize);
    shape->SetCenter(kBodyCentre);

    // The visible bike leans and pitches about the rear tyre's contact point: MainBody sits
    // there and carries the frame, the rider and both axles, so the wheels lean with the frame.
    Transform* mainBody = Empty("MainBody", root, kLeanPivot);
    const Vec3 rootAt = -kLeanPivot; // the root's origin seen from the pivot
    Transform* steerPivot = Empty("Handlebar", mainBody, rootAt + Vec3(0.0f, 0.6f, 0.55f));
    Transform* rider = Empty("Rider", mainBody, rootAt + Vec3(0.0f, 0.55f, -0.2f));
    BuildRider(rider, model.paint);

    Transform* front =
        Wheel("AxleFront", "FrontWheel", mainBody, rootAt, 0.5f * kWheelBase, model.wheel.Radius);
    Transform* back =
        Wheel("AxleBack", "RearWheel", mainBody, rootAt, -0.5f * kWheelBase, model.wheel.Radius);
    AddBikeLook({.body = mainBody,
                 .rootInBody = rootAt,
                 .handlebar = steerPivot,
                 .frontWheel = front,
                 .rearWheel = back},
                model.style, model.paint, model.wheel.Radius);

    GameObject* dust = GameObject::Create("SurfaceDust", root);
    dust->SetActive(false);
    auto* dustEmitter = dust->AddComponent<ParticleSystem>();
    dustEmitter->SetRate(30.0f);
    dustEmitter->SetStartSize(0.5f);
    dustEmitter->SetStartSpeed(1.5f);
    dustEmitter->SetStartLifetime(0.8f);
    dustEmitter->SetGravity(-0.05f);
    dustEmitter->SetConeAngle(60.0f);
    dustEmitter->SetMaxParticles(96);
    dustEmitter->SetEmitting(false);

    Transform* lightMount = Empty("BrakeLight", root, Vec3(0.0f, 0.35f, -0.9f));
    auto* brakeLight = lightMount->gameObject()->AddComponent<Light>();
    brakeLight->SetColor(Color(1.0f, 0.05f, 0.05f, 1.0f));
    // Intensity 8 is what the effects script drives it to; a short reach keeps that a glow on the
    // tail and the road just behind, not a red pool round the bike and a pink rider.
    brakeLight->SetRange(1.0f);
    brakeLight->SetIntensity(0.0f);

    Transform* sounds = Empty("Sounds", root, Vec3(0.0f));
    Transform* views = Empty("CameraViews", root, Vec3(0.0f));

    auto* control = bike->AddComponent<BikeControl>();
    control->bikeSetting = model.setting;
    if (!model.efficiencyTable.empty()) control->efficiencyTable = model.efficiencyTable;
    BikeSetting& s = control->bikeSetting;
    s.hitGround = {Surface("street", false, Color(0.55f, 0.55f, 0.55f, 1.0f)),
                   Surface("grass", true, Color(0.35f, 0.55f, 0.2f, 1.0f)),
                   Surface("dirt", true, Color(0.55f, 0.4f, 0.25f, 1.0f))};
    s.bikerMan = rider;
    s.MainBody = mainBody;
    s.bikeSteer = steerPivot;
    s.cameraSwitchView = {Empty("ViewBehind", views, Vec3(0.0f, 1.6f, -4.5f)),
                          Empty("ViewSide", views, Vec3(3.5f, 1.2f, 0.0f))};
    control->bikeWheels.setting = model.wheel;
    control->bikeWheels.wheels.wheelFront = front;
    control->bikeWheels.wheels.wheelBack = back;
    control->bikeWheels.wheels.AxleFront = front->parent();
    control->bikeWheels.wheels.AxleBack = back->parent();
    control->bikeLights.brakeLights = {brakeLight};
    // Mix levels: the engine sits well under an impact, and everything together stays below
    // full scale. The low layer (closed throttle) is quieter than the high one (open).
    control->bikeSounds.IdleEngine = Sound("IdleEngine", sounds, "engine_low", true, true, kIdleLevel);
    control->bikeSounds.LowEngine = Sound("LowEngine", sounds, "engine_mid", true, true, kLowLevel);
    control->bikeSounds.HighEngine = Sound("HighEngine", sounds, "engine_high", true, true, kHighLevel);
    control->bikeSounds.lowCrash = Sound("Crash", sounds, "impact", false, false, kCrashLevel);
    AnimateRider(bike, rider, control->bikeSounds.lowCrash.Get());
    control->bikeSounds.nitro = Sound("Nitro", sounds, "nitro", true, false, kNitroLevel);
    control->bikeSounds.switchGear = Sound("SwitchGear", sounds, "gear_change", false, false, kGearLevel);
    control->bikeSounds.HighEngine->SetVolume(0.0f);
    control->bikeParticles.brakeParticlePrefab = dust;
    control->bikeParticles.shiftParticle1 = Exhaust("Exhaust1", root, 0.12f);
    control->bikeParticles.shiftParticle2 = Exhaust("Exhaust2", root, -0.12f);
    if (model.name == "Roadster 600")
        AddPoliceLights(bike, rootAt + Vec3(0.0f, 0.75f, -0.75f), 0.4f, false, mainBody);
    AddMirror(steerPivot, model.name);
    return bike;
}

void BuildProvingGround(Transform* parent)
{
    Transform* ground = Empty("Proving Ground", parent, Vec3(0.0f));
    // A dirt field beside the road near the first spawn points.
    GameObject* dirt = Part(PrimitiveType::Cube, "Dirt", ground, Vec3(40.0f, -0.48f, -650.0f),
                            Vec3(50.0f, 1.0f, 200.0f), Color(0.5f, 0.38f, 0.25f, 1.0f));
    dirt->SetTag("dirt");
    dirt->SetLayer(layers::Ground);
    dirt->AddComponent<BoxCollider>();
    // A ramp on the dirt, 1.5 m high over 8 m, rising toward +Z.
    GameObject* ramp = Part(PrimitiveType::Cube, "Ramp", ground, Vec3(40.0f, 0.25f, -640.0f),
                            Vec3(4.0f, 1.0f, 8.5f), Color(0.6f, 0.6f, 0.55f, 1.0f));
    ramp->SetTag("street");
    ramp->SetLayer(layers::Ground);
    ramp->transform()->SetLocalRotation(Quaternion::Euler(-10.0f, 0.0f, 0.0f));
    ramp->AddComponent<BoxCollider>();
    // A wall across the far end of the dirt field.
    GameObject* wall = Part(PrimitiveType::Cube, "Wall", ground, Vec3(40.0f, 1.5f, -552.0f),
                            Vec3(40.0f, 3.0f, 1.0f), Color(0.7f, 0.3f, 0.25f, 1.0f));
    wall->SetLayer(layers::Obstacle);
    wall->AddComponent<BoxCollider>();

    BuildSkidmarks(parent);
}

void BuildSkidmarks(Transform* parent)
{
    GameObject* marks = GameObject::Create("Skidmarks", parent);
    marks->AddComponent<MeshFilter>();
    auto* renderer = marks->AddComponent<MeshRenderer>();
    Material m;
    m.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m.useVertexColors = true;
    m.transparent = true;
    renderer->SetMaterial(m);
    renderer->SetCastShadows(false);
    marks->AddComponent<Skidmarks>();
}

void AddBikesAndTestTrack(GamePlayLayout& layout, bool withTestTrack)
{
    if (withTestTrack)
        BuildProvingGround(nullptr);
    else
        BuildSkidmarks(nullptr);
    const std::vector<BikeModel>& models = BikeModels();
    for (size_t i = 0; i < models.size(); ++i)
    {
        // Parked side by side at the first spawn point; the level set-up moves the chosen one.
        const Vec3 at(3.0f * static_cast<float>(i), 0.5f, -760.0f);
        GameObject* bike = BuildBike(models[i], layout.vehicles->transform(), at);
        bike->GetComponent<BikeControl>()->activeControl = true;
        if (layout.manager != nullptr) layout.manager->vehicleList.emplace_back(bike->transform());
    }
}

} // namespace game
