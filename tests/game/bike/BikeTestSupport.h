#pragma once

#include "bike/BikeControl.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/BikeCatalogue.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace biketest
{

inline constexpr float kStep = 0.02f; // one frame is one physics step

// The catalogue bike most tests ride: a middle-class road bike with the default gearbox.
inline constexpr size_t kRoadster = 2;

struct RigOptions
{
    size_t model = kRoadster;                      // index into the catalogue
    std::function<void(game::BikeControl&)> tweak; // applied before the bike wakes
    std::string groundTag = "street";              // surface under the bike
    bool provingGround = false;                    // also build the proving ground (and skid marks)
    std::string recordAudio;                       // WAV file the run's sound is mixed into
};

// A flat slab 20 km square (top at y = 0) with one catalogue bike on it at the origin, facing
// +Z, active and under player control.
struct BikeRig
{
    explicit BikeRig(RigOptions options = {})
    {
        if (!options.recordAudio.empty())
            runtime.Service<eng::AudioSystem>().Configure(
                {eng::AudioOutput::Record, "", options.recordAudio, 44100});
        runtime.scenes().AddToBuild("Ride", [this, options](eng::SceneBuild& build)
                                    { build.Slice([this, options] { Build(options); }); });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
    }

    void Build(const RigOptions& options)
    {
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->SetTag(options.groundTag);
        ground->transform()->SetLocalScale(eng::Vec3(20000.0f, 1.0f, 20000.0f));
        ground->AddComponent<eng::BoxCollider>()->SetCenter(eng::Vec3(0.0f, -0.5f, 0.0f));
        if (options.provingGround) game::BuildProvingGround(nullptr);
        bikeObject =
            game::BuildBike(game::BikeModels().at(options.model), nullptr, eng::Vec3(0.0f, 0.5f, 0.0f));
        bike = bikeObject->GetComponent<game::BikeControl>();
        bike->activeControl = true;
        if (options.tweak) options.tweak(*bike);
        bikeObject->SetActive(true);
    }

    void Steps(int n) { runtime.StepFrames(n, kStep); }
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
    void Axis(const char* name, std::optional<float> value)
    {
        runtime.input().InjectAxisOverride(name, value);
    }
    void Button(const char* name, std::optional<bool> held)
    {
        runtime.input().InjectButtonOverride(name, held);
    }
    eng::Rigidbody& body() { return *bike->myRigidbody; }
    eng::WheelCollider& front() { return *bike->wheels.at(0).collider; }
    eng::WheelCollider& rear() { return *bike->wheels.at(1).collider; }
    eng::Vec3 position() { return bikeObject->transform()->position(); }
    // Forward speed in speed units, by setting the body's velocity along +Z.
    void SetSpeed(float units) { body().SetVelocity(eng::Vec3(0.0f, 0.0f, units / 2.7f)); }

    eng::Runtime runtime;
    eng::GameObject* bikeObject = nullptr;
    game::BikeControl* bike = nullptr;
};

inline void Manual(game::BikeControl& b)
{
    b.bikeSetting.automaticGear = false;
}
inline void Touch(game::BikeControl& b)
{
    b.controlMode = game::ControlMode::touch;
}

} // namespace biketest

namespace biketest
{
inline RigOptions Model(size_t model, std::function<void(game::BikeControl&)> tweak = {})
{
    RigOptions o;
    o.model = model;
    o.tweak = std::move(tweak);
    return o;
}
} // namespace biketest
