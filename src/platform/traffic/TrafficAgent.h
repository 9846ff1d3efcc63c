#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"

#include <array>
#include <functional>

namespace eng
{

class Rigidbody;

enum class TrafficKind
{
    Car,
    Pedestrian,
};

template <>
struct EnumNames<TrafficKind>
{
    static constexpr std::array<const char*, 2> names = {"car", "pedestrian"};
};

// What an agent is doing, as the driver's `traffic` answer names it.
enum class AgentState
{
    Parked,       // in the pool, not in the world
    Driving,      // free road
    Following,    // keeping its gap behind a car
    StopLine,     // waiting at a red or amber light
    JunctionFull, // waiting at the stop line: no room beyond the junction
    Yielding,     // braking for a pedestrian
    BikeAhead,    // stopped or braking for the player's bike
    Walking,
    WaitingToCross,
    Crossing,
    SteppingBack, // pushed off its path, walking back to it
};

template <>
struct EnumNames<AgentState>
{
    static constexpr std::array<const char*, 11> names = {
        "parked",    "driving", "following",      "stopLine", "junctionFull", "yielding",
        "bikeAhead", "walking", "waitingToCross", "crossing", "steppingBack"};
};

// Simulation state of one car or pedestrian, owned by the traffic simulation.
struct AgentTrack
{
    bool inUse = false;
    int lane = -1;             // cars: lane driven
    int nextLane = -1;         // cars: lane chosen for the end of this one
    int sidewalk = -1;         // pedestrians: sidewalk walked
    int crossing = -1;         // pedestrians: crossing waited at or walked
    bool crossFromA = true;    // pedestrians: which end of the crossing they start from
    int walkDirection = 1;     // pedestrians: +1 or −1 along the sidewalk
    float along = 0.0f;        // m along the lane, sidewalk or crossing
    float speed = 0.0f;        // m/s along the path
    float cruiseFactor = 1.0f; // this driver's share of the speed limit; a walker's pace (m/s)
    float gap = -1.0f;         // m to what limits it ahead; −1 none within sight
    float acceleration = 0.0f; // m/s² last step
    float heading = 0.0f;      // degrees about +y
    float stuckSeconds = 0.0f; // s at a standstill
    bool deadEnd = false;      // reached a lane with no way on
    AgentState state = AgentState::Parked;
    Vec3 spawnPosition{0.0f};
    bool inViewAtSpawn = false;
    // Where the spawner saw it last step, for scripts that spend less on what is not seen;
    // without a spawner it counts as seen close by.
    bool inView = true;
    float playerDistance = 0.0f; // m, horizontal
};

// The AI component a car or pedestrian carries. A script on the same object registers its
// update callback (steering −1..1, brake 0..1, throttle 0..1, upside down) and its speed query
// with it; the simulation calls the first every step and asks the second for the agent's speed.
class TrafficAgent final : public Behaviour
{
public:
    using AIUpdate = std::function<void(float steering, float brake, float throttle, bool isUpSideDown)>;
    using SpeedQuery = std::function<void(float& speed)>;

    TrafficKind kind = TrafficKind::Car;
    bool police = false; // carries police lights (reported by the driver)

    void SetAIUpdate(AIUpdate callback) { mAIUpdate = std::move(callback); }
    void SetSpeedQuery(SpeedQuery query) { mSpeedQuery = std::move(query); }
    bool HasAIUpdate() const { return static_cast<bool>(mAIUpdate); }
    void SendAIUpdate(float steering, float brake, float throttle, bool isUpSideDown) const;
    // The registered query's answer; without one, the body's velocity along the object's own
    // forward axis (not along world z, which is wrong for every heading but north).
    float QuerySpeed() const;

    AgentTrack& track() { return mTrack; }
    const AgentTrack& track() const { return mTrack; }
    Rigidbody* body() const;

    static void Bind(Binder<TrafficAgent>& b);

private:
    AIUpdate mAIUpdate;
    SpeedQuery mSpeedQuery;
    mutable Ref<Rigidbody> mBody; // found on first use; looked up again once it is gone
    AgentTrack mTrack;
};

// The speed along an object's own forward axis of a body moving with `velocity`.
float ForwardSpeed(const Vec3& velocity, const Quat& rotation);

} // namespace eng
