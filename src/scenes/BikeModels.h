#pragma once

// The look of the garage's bikes: one merged, vertex-coloured mesh for the body (frame, engine,
// tank, seat, bodywork, exhaust, fork, lights), one for the handlebar and one per wheel, each
// hung on the node that moves it, so the body leans with MainBody, the bar turns with the
// handlebar and the wheels spin with their wheel nodes. Meshes only: no colliders, no scripts.

#include "platform/math/Types.h"

#include <cstdint>

namespace eng
{
class Transform;
}

namespace game
{

enum class BikeStyle : uint8_t
{
    Commuter,  // upright, spoked wheels, low mudguards, chrome exhaust and a rear rack
    Trail,     // tall, high mudguards, knobbly tyres, high exhaust, number boards
    Roadster,  // naked, cast wheels, headlight cowl, police livery with panniers and a light mast
    Superbike, // full fairing with a screen, clip-ons, tail cone, fat rear tyre
};

// The nodes a look hangs on. `rootInBody` is the bike root's origin in the body's space (the
// body of a rideable bike sits at its lean pivot). The wheel nodes spin about their X axis.
struct BikeLookMounts
{
    eng::Transform* body = nullptr;
    eng::Vec3 rootInBody{0.0f};
    eng::Transform* handlebar = nullptr;
    eng::Transform* frontWheel = nullptr;
    eng::Transform* rearWheel = nullptr;
};

// Adds the look objects ("BodyLook", "BarLook", "WheelLook") for `style` painted `paint`, with
// tyres of `wheelRadius` m. Missing mounts are logged and skipped.
void AddBikeLook(const BikeLookMounts& mounts, BikeStyle style, const eng::Color& paint, float wheelRadius);

} // namespace game
