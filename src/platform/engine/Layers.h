#pragma once

#include <cstdint>

// The physics and rendering layers every scene uses, by name. An object's layer decides what
// its colliders meet and which rays and probes see it: the crash probe and the camera's line of
// sight look at Obstacle alone, wheel rays skip triggers, the rider never meets its own bike.
namespace eng::layers
{

constexpr int Ground = 0;        // roads, grass, dirt, ramps, bridges
constexpr int IgnoreRaycast = 2; // left out of every default ray cast
constexpr int UI = 5;            // canvases and their widgets
constexpr int Obstacle = 8;      // walls, buildings, cars, props
constexpr int Trigger = 9;       // "EndPoint" and "Water" volumes
constexpr int Bike = 10;         // rideable bikes and their wheels
constexpr int Rider = 11;        // the rider's ragdoll
constexpr int Pedestrian = 12;   // people on the sidewalks
constexpr int Ghost = 13;        // replays: seen, never touched

// A ray-cast mask holding just `layer`.
constexpr uint32_t Mask(int layer)
{
    return 1u << layer;
}

} // namespace eng::layers
