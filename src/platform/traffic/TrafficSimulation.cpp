/*
 * Moves pooled cars along the lane graph and walkers along sidewalks and crossings. Attach
 * supplies the network, the agent lists and the random stream, agents are then placed, and Step
 * drives them. Each step advances the lights, chooses which bodies are simulated, takes snapshots
 * of the agents in use, then steps cars before walkers. Cars judge each other by the snapshots, so
 * list order does not change what they see. A car's position follows from its track alone, while a
 * walker is steered from where it actually stands.
 */
#include "platform/traffic/TrafficSimulation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficNetwork.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
constexpr float kBikeInJunction = 5.0f;   // m from a turn's middle: the bike is in the junction
constexpr float kHeightTolerance = 1e-4f; // m a walker's height may differ from its path's

Vec3 Flat(const Vec3& v)
{
    return Vec3(v.x, 0.0f, v.z);
}

float HeadingOf(const Vec3& direction)
{
    return std::atan2(direction.x, direction.z) * Mathf::Rad2Deg;
}

// Vector3::Dot's arithmetic, inline: the gap checks run it for every car and walker each step.
float TrafficDot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The smaller of two gaps where a negative gap means nothing ahead.
bool Closer(float candidate, float current)
{
    return candidate >= 0.0f && (current < 0.0f || candidate < current);
}
} // namespace

// Keeps pointers to the caller's lists and random stream, so these must outlive their use here.
// Step reads both lists once a network is set, so a network needs them too.
void TrafficSimulation::Attach(TrafficNetwork* network, std::vector<Ref<TrafficAgent>>* cars,
                               std::vector<Ref<TrafficAgent>>* pedestrians, Random* random)
{
    mNetwork = network;
    mCars = cars;
    mPedestrians = pedestrians;
    mRandom = random;
    // Sized once: the steps reuse them.
    mCarSnapshots.reserve(cars == nullptr ? 0 : cars->size());
    mCarsByLane.reserve(cars == nullptr ? 0 : cars->size());
    mEveryCar.reserve(cars == nullptr ? 0 : cars->size());
    mCarTurns.assign(cars == nullptr ? 0 : cars->size(), CarTurn{});
    mWalkerPositions.reserve(pedestrians == nullptr ? 0 : pedestrians->size());
}

// Records where the agents in use stand before anyone moves. Snapshots hold plain agent pointers
// and serve one step only. A walker's position comes from its body when it has one, since physics
// may have moved it.
void TrafficSimulation::TakeSnapshots()
{
    mCarSnapshots.clear();
    for (const Ref<TrafficAgent>& ref : *mCars)
        if (const TrafficAgent* car = ref.Get(); car != nullptr && car->track().inUse)
            mCarSnapshots.push_back(
                {car, car->track().lane, car->track().along, car->track().speed, car->track().nextLane});
    IndexCarsByLane();
    mWalkerPositions.clear();
    for (const Ref<TrafficAgent>& ref : *mPedestrians)
        if (const TrafficAgent* walker = ref.Get(); walker != nullptr && walker->track().inUse)
            mWalkerPositions.push_back(walker->body() != nullptr ? walker->body()->position()
                                                                 : walker->transform()->position());
}

// Sorts snapshot indices by lane, then by index, so each lane's cars form one run in snapshot
// order: snapshots 0, 1, 2 on lanes 5, 2, 5 give 1, 0, 2. CarsOn's search depends on this order.
void TrafficSimulation::IndexCarsByLane()
{
    mEveryCar.clear();
    for (int i = 0; i < static_cast<int>(mCarSnapshots.size()); ++i)
        mEveryCar.push_back(i);
    mCarsByLane.assign(mEveryCar.begin(), mEveryCar.end());
    std::sort(mCarsByLane.begin(), mCarsByLane.end(),
              [this](int a, int b)
              { return std::pair(SnapshotAt(a).lane, a) < std::pair(SnapshotAt(b).lane, b); });
}

// Finds a lane's run by binary search; it is empty when no car is there. With the index switched
// off it returns every car, which is why callers still compare the lane. The span views a member
// vector and is stale after the next IndexCarsByLane.
std::span<const int> TrafficSimulation::CarsOn(int lane) const
{
    if (!indexCarsByLane) return mEveryCar;
    const auto first = std::lower_bound(mCarsByLane.begin(), mCarsByLane.end(), lane,
                                        [this](int index, int value) { return LaneOf(index) < value; });
    const auto last = std::upper_bound(first, mCarsByLane.end(), lane,
                                       [this](int value, int index) { return value < LaneOf(index); });
    return {first, last};
}

const Lane& TrafficSimulation::LaneAt(int index) const
{
    return mNetwork->graph().lanes[static_cast<size_t>(index)];
}

Vec3 TrafficSimulation::LanePoint(int lane, float along) const
{
    const Lane& l = LaneAt(lane);
    return PointAlong(l.points, l.along, along);
}

Vec3 TrafficSimulation::CarPosition(const AgentTrack& track) const
{
    return LanePoint(track.lane, track.along) + Vec3(0.0f, tuning.carRideHeight, 0.0f);
}

// Returns −1 at a dead end. The draw relies on the integer Range leaving out its upper bound, and
// it uses the shared stream, so added or reordered draws change what a seed produces.
int TrafficSimulation::ChooseNext(int lane)
{
    const std::vector<int>& next = LaneAt(lane).next;
    if (next.empty()) return -1;
    return next[static_cast<size_t>(mRandom->Range(0, static_cast<int>(next.size())))];
}

// Resets the whole track, so nothing from the car's last use survives. Without a network or a
// valid lane it returns false and leaves the car untouched.
bool TrafficSimulation::PlaceCar(TrafficAgent& car, int lane, float along)
{
    if (mNetwork == nullptr || lane < 0 || lane >= static_cast<int>(mNetwork->graph().lanes.size()))
    {
        Log::Error(fmt::format("Traffic: no lane {} to place a car on", lane));
        return false;
    }
    AgentTrack& t = car.track();
    t = AgentTrack{};
    t.inUse = true;
    t.lane = lane;
    t.along = along;
    t.nextLane = ChooseNext(lane);
    t.cruiseFactor = mRandom->Range(0.8f, 1.05f);
    t.speed = LaneAt(lane).speedLimit * t.cruiseFactor * 0.5f;
    t.state = AgentState::Driving;
    Vec3 position = CarPosition(t);
    Vec3 forward = DirectionAlong(LaneAt(lane).points, LaneAt(lane).along, along);
    t.heading = HeadingOf(forward);
    t.spawnPosition = position;
    if (Rigidbody* body = car.body())
    {
        body->SetPosition(position);
        body->SetRotation(Quaternion::LookRotation(forward));
    }
    car.transform()->SetPositionAndRotation(position, Quaternion::LookRotation(forward));
    return true;
}

bool TrafficSimulation::PlacePedestrian(TrafficAgent& walker, int sidewalk, float along)
{
    if (mNetwork == nullptr || sidewalk < 0 ||
        sidewalk >= static_cast<int>(mNetwork->graph().sidewalks.size()))
    {
        Log::Error(fmt::format("Traffic: no sidewalk {} to place a pedestrian on", sidewalk));
        return false;
    }
    AgentTrack& t = walker.track();
    t = AgentTrack{};
    t.inUse = true;
    t.sidewalk = sidewalk;
    t.along = along;
    t.walkDirection = mRandom->Range(0, 2) == 0 ? 1 : -1;
    // For a walker this is a pace in m/s, not a share of a speed limit.
    t.cruiseFactor = mRandom->Range(1.1f, 1.6f);
    t.state = AgentState::Walking;
    const Sidewalk& walk = mNetwork->graph().sidewalks[static_cast<size_t>(sidewalk)];
    Vec3 position = PointAlong(walk.points, walk.along, along);
    Vec3 forward = DirectionAlong(walk.points, walk.along, along) * float(t.walkDirection);
    t.heading = HeadingOf(forward);
    t.spawnPosition = position;
    Quat rotation = Quaternion::Euler(0.0f, t.heading, 0.0f);
    // StepPedestrian reads the position back from the body; left at its old place, the walker
    // would seem far off its path. Velocity from an earlier use is cleared too.
    if (Rigidbody* body = walker.body())
    {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(Vec3(0.0f));
    }
    walker.transform()->SetPositionAndRotation(position, rotation);
    return true;
}

// Takes pooled and distant agents out of the physics world; with no bike, distance is ignored.
// MoveCar and DriveBody later choose between body and transform by this.
void TrafficSimulation::ChooseSimulatedBodies()
{
    constexpr float kLeaveMargin = 10.0f; // m beyond the radius before a body leaves again
    for (auto* agents : {mCars, mPedestrians})
        for (const Ref<TrafficAgent>& ref : *agents)
        {
            TrafficAgent* agent = ref.Get();
            Rigidbody* body = agent != nullptr ? agent->body() : nullptr;
            if (body == nullptr) continue;
            bool near = true;
            if (mBike)
            {
                // The limit is wider for a body already simulated, so one at the edge does not
                // switch back and forth: with a radius of 60 m it joins at 60 and leaves beyond
                // 70.
                const float reach = tuning.physicsRadius + (body->simulated() ? kLeaveMargin : 0.0f);
                const Vec3 offset = Flat(agent->transform()->position() - *mBike);
                near = Vector3::Dot(offset, offset) <= reach * reach;
            }
            body->SetSimulated(agent->track().inUse && near);
        }
}

// Lights advance first so that cars see this step's signals, and snapshots are taken before any
// agent moves. A zero, negative or NaN step is ignored, which keeps the later divisions by `dt`
// valid.
void TrafficSimulation::Step(float dt, const std::optional<Vec3>& bike)
{
    if (mNetwork == nullptr || !(dt > 0.0f)) return;
    mNetwork->AdvanceLights(dt);
    // Needs the bike's previous position, so it must come before mBike is overwritten. The first
    // step with a bike gives zero.
    mBikeVelocity = bike && mBike ? (*bike - *mBike) / dt : Vec3(0.0f);
    mBike = bike;
    ChooseSimulatedBodies();
    TakeSnapshots();
    IndexCrossings();
    if (mCarTurns.size() != mCars->size()) mCarTurns.resize(mCars->size());
    for (size_t i = 0; i < mCars->size(); ++i)
        if (TrafficAgent* car = (*mCars)[i].Get(); car != nullptr && car->track().inUse)
            StepCar(*car, mCarTurns[i], dt, bike);
    for (const Ref<TrafficAgent>& ref : *mPedestrians)
        if (TrafficAgent* walker = ref.Get(); walker != nullptr && walker->track().inUse)
            StepPedestrian(*walker, dt);
}

// ---- cars ----

void TrafficSimulation::LeaderOf(const TrafficAgent& car, float& gap, float& speed) const
{
    const AgentTrack& me = car.track();
    // Carries the gap over the lane's end: 10 m left here and a car 4 m into the next lane make 14
    // m between centres, less two half lengths. The search goes no further than the chosen next
    // lane.
    float laneLeft = LaneAt(me.lane).length - me.along;
    // Of the nearest, the first in snapshot order: the one a scan of every car finds.
    int leader = -1;
    const auto consider = [&](int index)
    {
        const CarSnapshot& o = SnapshotAt(index);
        if (o.agent == &car) return;
        float distance = -1.0f;
        if (o.lane == me.lane && o.along > me.along)
            distance = o.along - me.along;
        else if (o.lane == me.nextLane && me.nextLane >= 0)
            distance = laneLeft + o.along;
        if (distance < 0.0f) return;
        float g = std::max(distance - 2.0f * tuning.carHalfLength, 0.0f);
        // On equal gaps the lower snapshot index wins, so going lane by lane finds the same
        // leader, and the same leader speed, as one pass over every car.
        if (Closer(g, gap) || (leader >= 0 && g == gap && index < leader))
        {
            gap = g;
            speed = o.speed;
            leader = index;
        }
    };
    for (int index : CarsOn(me.lane))
        consider(index);
    if (indexCarsByLane && me.nextLane >= 0 && me.nextLane != me.lane)
        for (int index : CarsOn(me.nextLane))
            consider(index);
}

// Tells whether a car entering this turn could also leave it, so that it does not stop inside the
// junction. Only slow cars count, since moving ones make room. The exit examined is the first the
// turn lists.
bool TrafficSimulation::RoomBeyond(int turnLane) const
{
    const Lane& turn = LaneAt(turnLane);
    int exitLane = turn.next.empty() ? -1 : turn.next.front();
    float needed = 2.0f * tuning.carHalfLength + tuning.following.standstillGap;
    // A car still on the turn, or one not yet clear of the start of the exit lane.
    for (int index : CarsOn(turnLane))
        if (const CarSnapshot& o = SnapshotAt(index); o.lane == turnLane && o.speed < 1.0f) return false;
    if (exitLane < 0) return true;
    // With a half length of 2 m and a standstill gap of 2 m, `needed` is 6 m, and a slow car
    // centred within the first 8 m blocks the turn.
    for (int index : CarsOn(exitLane))
        if (const CarSnapshot& o = SnapshotAt(index);
            o.lane == exitLane && o.along < needed + tuning.carHalfLength && o.speed < 2.0f)
            return false;
    return true;
}

// Weighs each car on the priority lanes by distance and by time. One 10 m before its lane's end,
// with 5 m beyond, is 15 m from the conflict point; at 10 m/s an accepted gap of 2 s asks for 20
// m, so the turn waits.
bool TrafficSimulation::PriorityClear(const Lane& turn, int approach) const
{
    for (size_t k = 0; k < turn.priority.size(); ++k)
        for (int index : CarsOn(turn.priority[k]))
        {
            const CarSnapshot& o = SnapshotAt(index);
            if (o.lane != turn.priority[k]) continue;
            float toConflict = LaneAt(o.lane).length - o.along + turn.priorityBeyond[k];
            // A car bound for a turn that gives way to this car's approach does not go first
            // (two left turns facing each other would otherwise wait for ever).
            if (toConflict >= 0.0f && GivesWayTo(o.nextLane, approach)) continue;
            if (toConflict < tuning.priorityClearance || toConflict < tuning.acceptedGap * o.speed)
                return false;
        }
    return true;
}

// The bike has no snapshot, so its position and velocity are held against the turn's middle point.
// It counts when already there or when due within the accepted gap: 30 m away and closing at 10
// m/s, it is due in 3 s.
bool TrafficSimulation::BikeNearJunction(const Lane& turn) const
{
    if (!mBike || turn.points.empty()) return false;
    const Vec3 d = Flat(turn.points[turn.points.size() / 2] - *mBike);
    const float distance = Vector3::Magnitude(d);
    if (distance < kBikeInJunction) return true;
    const float closing = Vector3::Dot(Flat(mBikeVelocity), d) / std::max(distance, 1e-3f);
    return closing > 1.0f && distance / closing < tuning.acceptedGap;
}

bool TrafficSimulation::GiveWayClear(int turnLane, int approach) const
{
    if (mNetwork == nullptr || turnLane < 0 || turnLane >= static_cast<int>(mNetwork->graph().lanes.size()))
        return true;
    const Lane& turn = LaneAt(turnLane);
    return !turn.giveWay || PriorityClear(turn, approach);
}

// PriorityClear skips cars this holds for, so of two left turns facing each other neither waits
// for the other.
bool TrafficSimulation::GivesWayTo(int turn, int approach) const
{
    if (turn < 0) return false;
    const Lane& lane = LaneAt(turn);
    return lane.giveWay &&
           std::find(lane.priority.begin(), lane.priority.end(), approach) != lane.priority.end();
}

// Applies only when the chosen next lane is a junction turn. Light, right of way and room beyond
// are tested in that order, and the first to hold the car sets the reason; `why` is untouched
// otherwise.
bool TrafficSimulation::MustStopAtLine(const AgentTrack& track, AgentState& why) const
{
    if (track.nextLane < 0 || !LaneAt(track.nextLane).inJunction) return false;
    const Lane& lane = LaneAt(track.lane);
    float toLine = lane.length - track.along - tuning.carHalfLength;
    if (lane.light >= 0)
    {
        const TrafficLight* light = mNetwork->light(lane.light);
        // A light object that is gone counts as green, so its approach is not held for good.
        Signal signal = light == nullptr ? Signal::Green : light->SignalFor(lane.lightGroup);
        // On amber a car that can still stop at comfortable braking stops; one too close goes.
        bool canStop = track.speed * track.speed / (2.0f * tuning.following.comfortBraking) <= toLine + 0.5f;
        // `canStop` compares the braking distance with the road left: from 10 m/s at 2 m/s² it is
        // 25 m, so with 20 m left the car drives on through amber. Red holds at any distance.
        if (signal == Signal::Red || (signal == Signal::Amber && canStop))
        {
            why = AgentState::StopLine;
            return true;
        }
    }
    if (const Lane& turn = LaneAt(track.nextLane);
        turn.giveWay && (!PriorityClear(turn, track.lane) || BikeNearJunction(turn)))
    {
        why = AgentState::StopLine;
        return true;
    }
    if (!RoomBeyond(track.nextLane))
    {
        why = AgentState::JunctionFull;
        return true;
    }
    return false;
}

// Free distance from the front bumper to a circle around the point: 0 when they meet, −1 when the
// point is not ahead, too far off or beside the car's path. With a half length of 2 m and a radius
// of 0.3 m, a point 10 m ahead leaves 7.7 m.
float TrafficSimulation::PointGap(const Vec3& carPosition, const Vec3& forward, const Vec3& point,
                                  float radius) const
{
    Vec3 d = Flat(point - carPosition);
    float ahead = TrafficDot(d, forward);
    if (ahead <= 0.0f || ahead > tuning.lookahead) return -1.0f;
    const Vec3 across = d - forward * ahead;
    float side = std::sqrt(TrafficDot(across, across)); // Vector3::Magnitude's arithmetic
    if (side > tuning.carHalfWidth + radius + 0.3f) return -1.0f;
    return std::max(ahead - tuning.carHalfLength - radius, 0.0f);
}

// Tests the bike against the car's box, grown by the bike's radius and a margin, in the car's own
// axes. Unlike PointGap it also notices a bike beside or behind the car.
bool TrafficSimulation::TouchesCar(const Vec3& carPosition, const Vec3& forward, const Vec3& point) const
{
    Vec3 d = Flat(point - carPosition);
    Vec3 side(forward.z, 0.0f, -forward.x);
    float reach = tuning.bikeRadius + tuning.bikeTouch;
    return std::abs(TrafficDot(d, forward)) < tuning.carHalfLength + reach &&
           std::abs(TrafficDot(d, side)) < tuning.carHalfWidth + reach;
}

// Leader, stop line, walkers and bike are compared in turn; a closer one replaces gap, leader
// speed and state together, so the state names what limits the car. The resulting speed moves
// `along`, and MoveCar brings the object after it.
void TrafficSimulation::StepCar(TrafficAgent& car, CarTurn& turn, float dt, const std::optional<Vec3>& bike)
{
    AgentTrack& t = car.track();
    const Lane& lane = LaneAt(t.lane);
    Vec3 position = CarPosition(t);
    Vec3 forward = DirectionAlong(lane.points, lane.along, t.along);
    const float desired = lane.speedLimit * t.cruiseFactor;

    float gap = -1.0f;
    float leaderSpeed = 0.0f;
    AgentState state = AgentState::Driving;
    LeaderOf(car, gap, leaderSpeed);
    if (gap >= 0.0f) state = AgentState::Following;
    AgentState lineReason = AgentState::StopLine;
    if (MustStopAtLine(t, lineReason))
    {
        // Once the front is over the line this gives 0; a negative gap would read as a free road.
        float toLine = std::max(lane.length - t.along - tuning.carHalfLength, 0.0f);
        if (Closer(toLine, gap))
        {
            gap = toLine;
            leaderSpeed = 0.0f;
            state = lineReason;
        }
    }
    for (const Vec3& walker : mWalkerPositions)
    {
        float g = PointGap(position, forward, walker, tuning.pedestrianRadius);
        if (Closer(g, gap))
        {
            gap = g;
            leaderSpeed = 0.0f;
            state = AgentState::Yielding;
        }
    }
    bool hardStop = false;
    if (bike)
    {
        float g = PointGap(position, forward, *bike, tuning.bikeRadius);
        // A kinematic car would shove the bike with unlimited mass: within its stopping gap of
        // the bike, or touching it, the car stands still.
        hardStop =
            TouchesCar(position, forward, *bike) || (g >= 0.0f && g < tuning.following.StoppingGap(t.speed));
        if (hardStop || Closer(g, gap))
        {
            gap = hardStop ? 0.0f : g;
            leaderSpeed = 0.0f;
            state = AgentState::BikeAhead;
        }
    }

    float accel = hardStop ? 0.0f : tuning.following.Acceleration(t.speed, desired, gap, leaderSpeed);
    float speed = hardStop ? 0.0f : std::max(t.speed + accel * dt, 0.0f);
    float travel = speed * dt;
    // Never past what is ahead: the law brakes hard but a step is discrete.
    if (gap >= 0.0f && travel > std::max(gap - 0.05f, 0.0f))
    {
        // Leaves 5 cm: a gap of 0.5 m allows 0.45 m of travel. The speed is cut to match, so the
        // next step starts from what the car really did.
        travel = std::max(gap - 0.05f, 0.0f);
        speed = std::min(speed, travel / dt);
    }
    t.acceleration = (speed - t.speed) / dt;
    t.speed = speed;
    t.gap = gap;
    t.state = state;
    t.stuckSeconds = speed < 0.2f ? t.stuckSeconds + dt : 0.0f;

    float headingBefore = t.heading;
    t.along += travel;
    // One step may run over several short lanes. The surplus carries on: 50.3 m on a 50 m lane
    // becomes 0.3 m on the next, where a new onward lane is drawn.
    while (t.along > LaneAt(t.lane).length)
    {
        if (t.nextLane < 0)
        {
            t.along = LaneAt(t.lane).length;
            t.deadEnd = true;
            break;
        }
        t.along -= LaneAt(t.lane).length;
        t.lane = t.nextLane;
        t.nextLane = ChooseNext(t.lane);
    }
    MoveCar(car, turn);
    // Full steering is 90° per second: with a step of 0.02 s, a change of 1.8° gives 1 and 0.9°
    // gives 0.5.
    float steering =
        Mathf::Clamp(Mathf::DeltaAngle(headingBefore, t.heading) / std::max(dt * 90.0f, 1e-3f), -1.0f, 1.0f);
    car.SendAIUpdate(steering,
                     accel < 0.0f ? Mathf::Clamp01(-accel / tuning.following.emergencyBraking) : 0.0f,
                     accel > 0.0f ? Mathf::Clamp01(accel / tuning.following.maxAcceleration) : 0.0f, false);
}

// Heading and rotation depend on the lane's direction alone, so they are reused while it is
// exactly the same, as along a straight segment. That holds for a newly placed car as well. A
// simulated body is moved through physics, otherwise the transform is set.
void TrafficSimulation::MoveCar(TrafficAgent& car, CarTurn& turn)
{
    AgentTrack& t = car.track();
    const Lane& lane = LaneAt(t.lane);
    const Vec3 forward = DirectionAlong(lane.points, lane.along, t.along);
    if (!reuseCarTurns || forward != turn.forward)
    {
        turn.forward = forward;
        turn.heading = HeadingOf(forward);
        turn.rotation = Quaternion::LookRotation(forward);
    }
    t.heading = turn.heading;
    Vec3 position = CarPosition(t);
    const Quat& rotation = turn.rotation;
    if (Rigidbody* body = car.body(); body != nullptr && body->simulated())
    {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    }
    else
    {
        car.transform()->SetPositionAndRotation(position, rotation);
    }
}

// ---- pedestrians ----

void TrafficSimulation::CrossingEnds(int crossing, bool fromA, Vec3& from, Vec3& to) const
{
    const LaneGraph& g = mNetwork->graph();
    const Crossing& c = g.crossings[static_cast<size_t>(crossing)];
    Vec3 pa = CrossingEndA(g, c);
    Vec3 pb = CrossingEndB(g, c);
    from = fromA ? pa : pb;
    to = fromA ? pb : pa;
}

// Holds the walker while a car is on or close to the crossing, or is driving up to it. With the
// crossing at 30 m and a car at 22 m, `before` is 8; it turns negative once the car has passed.
bool TrafficSimulation::CrossingClear(int crossing) const
{
    const Crossing& c = mNetwork->graph().crossings[static_cast<size_t>(crossing)];
    for (size_t i = 0; i < c.lanes.size(); ++i)
        for (int index : CarsOn(c.lanes[i]))
        {
            const CarSnapshot& t = SnapshotAt(index);
            if (t.lane != c.lanes[i]) continue;
            float before = c.laneAlong[i] - t.along;
            if (std::abs(before) < tuning.crossOccupied) return false;
            if (before > 0.0f && before < tuning.crossClearance && t.speed > 0.5f) return false;
        }
    return true;
}

// Lists each sidewalk's crossings in one flat array, those of sidewalk s from mCrossingsStart[s]
// up to mCrossingsStart[s + 1]. Two on the first sidewalk and one on the second give starts 0, 2,
// 3. Rebuilt only when the network or its generation changes.
void TrafficSimulation::IndexCrossings()
{
    if (mIndexedNetwork == mNetwork && mIndexedGeneration == mNetwork->generation()) return;
    mIndexedNetwork = mNetwork;
    mIndexedGeneration = mNetwork->generation();
    const LaneGraph& g = mNetwork->graph();
    const size_t sidewalks = g.sidewalks.size();
    mCrossingsStart.assign(sidewalks + 1, 0);
    mCrossingsOf.clear();
    for (size_t s = 0; s < sidewalks; ++s)
    {
        mCrossingsStart[s] = static_cast<int>(mCrossingsOf.size());
        for (size_t i = 0; i < g.crossings.size(); ++i)
            if (g.crossings[i].sidewalkA == int(s) || g.crossings[i].sidewalkB == int(s))
                mCrossingsOf.push_back(static_cast<int>(i));
    }
    mCrossingsStart[sidewalks] = static_cast<int>(mCrossingsOf.size());
}

// Draws a chance to cross at each crossing end the step passes. When it succeeds, the walker stops
// right at that end and the rest of the step is dropped.
void TrafficSimulation::WalkSidewalk(TrafficAgent& walker, float dt, Vec3& target)
{
    AgentTrack& t = walker.track();
    const LaneGraph& g = mNetwork->graph();
    const Sidewalk& walk = g.sidewalks[static_cast<size_t>(t.sidewalk)];
    float step = float(t.walkDirection) * t.cruiseFactor * dt;
    float before = t.along;
    float after = WrapAlong(walk, before + step);
    const auto sidewalk = static_cast<size_t>(t.sidewalk);
    for (int k = mCrossingsStart[sidewalk]; k < mCrossingsStart[sidewalk + 1]; ++k)
    {
        const auto i = static_cast<size_t>(mCrossingsOf[static_cast<size_t>(k)]);
        const Crossing& c = g.crossings[i];
        bool onA = c.sidewalkA == t.sidewalk;
        float at = onA ? c.alongA : c.alongB;
        // The range stays unwrapped, and the shifted tests catch crossings over a loop's seam: on
        // a 100 m loop, a step from 99.99 to 100.02 passes one at 0.01, seen as 100.01.
        float lo = std::min(before, before + step), hi = std::max(before, before + step);
        bool passes = (at >= lo && at < hi) || (at + walk.length >= lo && at + walk.length < hi) ||
                      (at - walk.length >= lo && at - walk.length < hi);
        if (!passes || mRandom->Value() >= tuning.crossChance) continue;
        t.state = AgentState::WaitingToCross;
        t.crossing = static_cast<int>(i);
        t.crossFromA = onA;
        t.along = at;
        target = PointAlong(walk.points, walk.along, at);
        return;
    }
    t.along = after;
    target = PointAlong(walk.points, walk.along, after);
}

// A walker goes from walking to waiting, crossing and walking on the other side. Each state only
// picks a target, which DriveBody heads for. `along` is measured on the sidewalk while walking,
// but from the starting end while crossing.
void TrafficSimulation::StepPedestrian(TrafficAgent& walker, float dt)
{
    AgentTrack& t = walker.track();
    const LaneGraph& g = mNetwork->graph();
    Rigidbody* body = walker.body();
    Vec3 position = body != nullptr ? body->position() : walker.transform()->position();
    Vec3 target = position;
    switch (t.state)
    {
    case AgentState::Walking:
    case AgentState::SteppingBack:
    {
        const Sidewalk& walk = g.sidewalks[static_cast<size_t>(t.sidewalk)];
        Vec3 onPath = PointAlong(walk.points, walk.along, t.along);
        if (Vector3::Magnitude(Flat(onPath - position)) > tuning.offPath)
        {
            // Pushed aside (by the bike): back to the sidewalk before walking on.
            t.state = AgentState::SteppingBack;
            target = onPath;
        }
        else
        {
            t.state = AgentState::Walking;
            WalkSidewalk(walker, dt, target);
        }
        break;
    }
    case AgentState::WaitingToCross:
    {
        Vec3 to;
        CrossingEnds(t.crossing, t.crossFromA, target, to);
        if (CrossingClear(t.crossing))
        {
            t.state = AgentState::Crossing;
            t.along = 0.0f;
        }
        break;
    }
    case AgentState::Crossing:
    {
        Vec3 from, to;
        CrossingEnds(t.crossing, t.crossFromA, from, to);
        float length = Vector3::Magnitude(Flat(to - from));
        t.along = std::min(t.along + t.cruiseFactor * dt, length);
        target = Vector3::Lerp(from, to, length > 0.0f ? t.along / length : 1.0f);
        // CrossingHeight measures from end A, so a walker from B swaps the ends and passes what is
        // left: 3 m into a 10 m crossing is 7 m from A.
        const Crossing& c = g.crossings[static_cast<size_t>(t.crossing)];
        // Off the kerb onto the road and up at the far side (the ends are the sidewalks').
        target.y = t.crossFromA ? CrossingHeight(c, from, to, t.along)
                                : CrossingHeight(c, to, from, length - t.along);
        if (t.along >= length)
        {
            // From here `along` is a sidewalk distance again, so this must follow the target and
            // height above.
            t.sidewalk = t.crossFromA ? c.sidewalkB : c.sidewalkA;
            t.along = t.crossFromA ? c.alongB : c.alongA;
            t.walkDirection = mRandom->Range(0, 2) == 0 ? 1 : -1;
            t.crossing = -1;
            t.state = AgentState::Walking;
        }
        break;
    }
    default:
        break;
    }
    DriveBody(walker, target, dt);
}

// Aims to reach the target within this step, so 0.03 m in 0.02 s asks for 1.5 m/s. The cap at
// `maxWalkSpeed` makes a walker pushed far away return over several steps instead of jumping.
void TrafficSimulation::DriveBody(TrafficAgent& walker, const Vec3& target, float dt)
{
    AgentTrack& t = walker.track();
    Rigidbody* body = walker.body();
    Vec3 position = body != nullptr ? body->position() : walker.transform()->position();
    Vec3 velocity = Vector3::ClampMagnitude(Flat(target - position) / dt, tuning.maxWalkSpeed);
    float speed = Vector3::Magnitude(velocity);
    // Almost at a standstill the velocity's direction means little, so the heading is kept.
    float wanted = speed > 0.2f ? HeadingOf(velocity) : t.heading;
    float turn = Mathf::DeltaAngle(t.heading, wanted);
    float heading = Mathf::MoveTowardsAngle(t.heading, wanted, tuning.turnRate * dt);
    bool turned = heading != t.heading;
    t.heading = heading;
    t.speed = speed;
    t.gap = -1.0f;
    t.stuckSeconds = speed < 0.1f && t.state != AgentState::WaitingToCross ? t.stuckSeconds + dt : 0.0f;
    if (body != nullptr && body->simulated())
    {
        // Moved by velocity; the heading and the height are the simulation's (the body's
        // rotation and height are frozen), set only when they change.
        body->SetVelocity(Vec3(velocity.x, 0.0f, velocity.z));
        if (turned) body->SetRotation(Quaternion::Euler(0.0f, t.heading, 0.0f));
        if (std::abs(target.y - position.y) > kHeightTolerance)
            body->SetPosition(Vec3(position.x, target.y, position.z));
    }
    else
    {
        // Out of the physics world the walker is placed here; its body keeps the velocity, which
        // its speed and animation read.
        if (body != nullptr) body->SetVelocity(Vec3(velocity.x, 0.0f, velocity.z));
        walker.transform()->SetPositionAndRotation(
            Vec3(position.x + velocity.x * dt, target.y, position.z + velocity.z * dt),
            Quaternion::Euler(0.0f, t.heading, 0.0f));
    }
    float brake = t.state == AgentState::WaitingToCross ? 1.0f : 0.0f;
    // Steering is full when 45° or more were left to turn before this step, and throttle is full
    // from 2 m/s.
    walker.SendAIUpdate(Mathf::Clamp(turn / 45.0f, -1.0f, 1.0f), brake, Mathf::Clamp01(speed / 2.0f), false);
}

} // namespace eng
