#pragma once

#include "platform/engine/Object.h"
#include "platform/math/Types.h"
#include "platform/traffic/CarFollowing.h"
#include "platform/traffic/TrafficAgent.h"

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace eng
{

class Random;
class TrafficNetwork;
struct Lane;

struct TrafficTuning
{
    CarFollowing following;
    float carHalfLength = 2.2f;     // m
    float carHalfWidth = 0.95f;     // m
    float carRideHeight = 0.75f;    // m from the lane to the car's origin
    float bikeRadius = 1.1f;        // m round the bike's origin it occupies
    float bikeTouch = 0.4f;         // m between the car's box and the bike that counts as touching
    float pedestrianRadius = 0.4f;  // m
    float lookahead = 70.0f;        // m a driver watches ahead
    float crossChance = 0.35f;      // share of crossings a walker takes
    float crossClearance = 30.0f;   // m of lane before a crossing that must hold no moving car
    float crossOccupied = 7.0f;     // m round a crossing that must hold no car at all
    float maxWalkSpeed = 2.5f;      // m/s a walker moves at most (stepping back included)
    float offPath = 0.6f;           // m off its path at which a walker steps back first
    float turnRate = 360.0f;        // degrees/s a walker turns at most
    float acceptedGap = 3.0f;       // s a car with priority must be from the conflict point
    float priorityClearance = 7.0f; // m round the conflict point that must hold no car with priority
    // m from the bike within which agents are bodies in the physics world; beyond it (and 10 m
    // more for one already in) the simulation places them itself. Every agent is a body while
    // no bike is in play.
    float physicsRadius = 90.0f;
};

// Steps cars and pedestrians of one network: cars along their lanes by the car-following law,
// stopping at red and amber, for the bike, for walkers on crossings and when the lane beyond a
// junction is full; pedestrians along sidewalks and over crossings, by velocity.
class TrafficSimulation
{
public:
    TrafficTuning tuning;
    // On, a car whose lane direction is the same as last step keeps the rotation made from it
    // (on a straight stretch, most steps); off, every step makes it again. Both give the same
    // rotations.
    bool reuseCarTurns = true;
    // On, the checks of who is on a lane (the leader, priority, room beyond a junction, cars
    // at a crossing) look only at the cars on that lane, found in an index of the step's
    // snapshot by lane; off, every check scans every car. Both give the same answers.
    bool indexCarsByLane = true;

    void Attach(TrafficNetwork* network, std::vector<Ref<TrafficAgent>>* cars,
                std::vector<Ref<TrafficAgent>>* pedestrians, Random* random);
    // One fixed step; `bike` is the player's position when a bike is in play.
    void Step(float dt, const std::optional<Vec3>& bike);

    // Puts a pooled agent into the world (teleports its body); false, logged, for a lane or
    // sidewalk the network does not have.
    bool PlaceCar(TrafficAgent& car, int lane, float along);
    bool PlacePedestrian(TrafficAgent& walker, int sidewalk, float along);
    Vec3 CarPosition(const AgentTrack& track) const;
    // Whether a rider on `approach` may take the turn lane `turnLane` that gives way, by the rule
    // the cars keep (true for a turn that gives way to nobody or a lane out of range).
    bool GiveWayClear(int turnLane, int approach) const;
    Vec3 LanePoint(int lane, float along) const;

private:
    // A car's last lane direction and the heading and rotation made from it.
    struct CarTurn
    {
        Vec3 forward{std::numeric_limits<float>::quiet_NaN()}; // equal to no direction at first
        float heading = 0.0f;
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void StepCar(TrafficAgent& car, CarTurn& turn, float dt, const std::optional<Vec3>& bike);
    void StepPedestrian(TrafficAgent& walker, float dt);
    int ChooseNext(int lane);
    // Nearest car ahead on this lane or the one chosen after it: gap and speed.
    void LeaderOf(const TrafficAgent& car, float& gap, float& speed) const;
    // Whether the car must wait at the stop line ending its lane, and why.
    bool MustStopAtLine(const AgentTrack& track, AgentState& why) const;
    bool RoomBeyond(int turnLane) const;
    // Whether a car on `approach` may take a turn that gives way: every car with priority far
    // enough from the conflict point, or bound for a turn that gives way to `approach` itself.
    bool PriorityClear(const Lane& turn, int approach) const;
    bool GivesWayTo(int turn, int approach) const;
    // Whether the player's bike is in the junction of `turn` or reaches it within the accepted
    // gap: a car that gives way there waits for it as for a car with priority.
    bool BikeNearJunction(const Lane& turn) const;
    // Gap to a point obstacle of `radius` in the band the car drives through.
    float PointGap(const Vec3& carPosition, const Vec3& forward, const Vec3& point, float radius) const;
    bool TouchesCar(const Vec3& carPosition, const Vec3& forward, const Vec3& point) const;
    void MoveCar(TrafficAgent& car, CarTurn& turn);
    bool CrossingClear(int crossing) const;
    void CrossingEnds(int crossing, bool fromA, Vec3& from, Vec3& to) const;
    void WalkSidewalk(TrafficAgent& walker, float dt, Vec3& target);
    void DriveBody(TrafficAgent& walker, const Vec3& target, float dt);
    const Lane& LaneAt(int index) const;

    // Where everyone stood at the start of the step: every agent decides on the same picture
    // (so the order of the pool changes nothing), and positions are read once per step.
    struct CarSnapshot
    {
        const TrafficAgent* agent = nullptr;
        int lane = -1;
        float along = 0.0f;
        float speed = 0.0f;
        int nextLane = -1;
    };
    void TakeSnapshots();
    void IndexCarsByLane();
    // The snapshot indices to look at for the cars on `lane`, in snapshot order (all of them
    // when the index is off: callers check the lane).
    std::span<const int> CarsOn(int lane) const;
    const CarSnapshot& SnapshotAt(int index) const { return mCarSnapshots[static_cast<size_t>(index)]; }
    int LaneOf(int index) const { return SnapshotAt(index).lane; }
    // Each sidewalk's crossings, in the graph's order, made again when the graph is replaced.
    void IndexCrossings();
    // Agents near the bike join the physics world, far and parked ones leave it.
    void ChooseSimulatedBodies();

    std::vector<CarSnapshot> mCarSnapshots;
    std::vector<CarTurn> mCarTurns; // by the car's place in the pool
    std::vector<int> mCarsByLane;   // snapshot indices by lane, then snapshot order
    std::vector<int> mEveryCar;     // 0 .. snapshots − 1
    std::optional<Vec3> mBike;      // the bike's position this step
    Vec3 mBikeVelocity{0.0f};       // from its last two positions
    std::vector<Vec3> mWalkerPositions;
    // Crossings of sidewalk s: mCrossingsOf[mCrossingsStart[s] .. mCrossingsStart[s + 1]).
    std::vector<int> mCrossingsStart;
    std::vector<int> mCrossingsOf;
    const TrafficNetwork* mIndexedNetwork = nullptr;
    int mIndexedGeneration = -1;
    TrafficNetwork* mNetwork = nullptr;
    std::vector<Ref<TrafficAgent>>* mCars = nullptr;
    std::vector<Ref<TrafficAgent>>* mPedestrians = nullptr;
    Random* mRandom = nullptr;
};

} // namespace eng
