/*
 * Drives cars over a small grid and checks how they treat lights, slower cars, turns, the bike and
 * people on a crossing. A test puts a car on a lane at a distance along it, may set its speed or
 * next lane, and lets GridRig::Run step the simulation, with a callback to sample values between
 * steps. Results are read from the car's track(), which holds lane, distance along it, speed and
 * state, and in places from its transform, to show that the visible car follows. The light tests
 * rely on the phase numbering of PhaseFor().
 */
#include "TrafficRig.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <gtest/gtest.h>

using traffictest::GridRig;

namespace
{
// Phase of a light that holds group `group` at `signal` (0 green, 1 amber), or all red.
int PhaseFor(int group, int signal)
{
    // Each group has three phases in a row: green, amber, all red. Group 1 is therefore green in
    // phase 3 and amber in phase 4.
    return group * 3 + signal;
}
constexpr int kAllRedOfGroup0 = 2;

float Heading(const eng::TrafficAgent& car)
{
    return car.track().heading;
}
} // namespace

TEST(TrafficDriving, StopsAtTheStopLineOnRedAndGoesOnGreen)
{
    GridRig rig;
    int lane = rig.StreetLane(0, 1, 1); // eastward into the centre junction
    // Without a light on this lane the car would have no reason to stop and the test would prove
    // nothing.
    ASSERT_GE(rig.lane(lane).light, 0);
    rig.HoldLights(kAllRedOfGroup0);
    eng::TrafficAgent* car = rig.AddCar(lane, 5.0f);
    // A car's distance along its lane is that of its centre, so with the front bumper at the line
    // the centre is half a car length short of the lane's end.
    const float line = rig.lane(lane).length - rig.simulation.tuning.carHalfLength;
    bool waitedInsideJunction = false;
    rig.Run(20.0f, [&]
            { waitedInsideJunction |= car->track().speed < 0.1f && rig.lane(car->track().lane).inJunction; });
    EXPECT_EQ(car->track().lane, lane);
    EXPECT_EQ(car->track().state, eng::AgentState::StopLine);
    EXPECT_LT(car->track().speed, 0.01f);
    EXPECT_LE(car->track().along, line + 1e-3f);
    // Stopping far too early would be wrong as well: the bumper has to end within 2.5 m of the
    // line.
    EXPECT_GT(car->track().along, line - 2.5f);
    // The kinematic body stands where the simulation put it.
    EXPECT_LT(eng::Vector3::Distance(car->transform()->position(), rig.simulation.CarPosition(car->track())),
              0.05f);

    // Only the light of this junction changes, to green for group 1, the group this eastward lane
    // belongs to.
    rig.Light(rig.lane(lane).light)->phase = PhaseFor(1, 0);
    rig.Run(8.0f, [&]
            { waitedInsideJunction |= car->track().speed < 0.1f && rig.lane(car->track().lane).inJunction; });
    EXPECT_NE(car->track().lane, lane);
    EXPECT_GT(car->track().speed, 3.0f);
    EXPECT_FALSE(waitedInsideJunction);
}

TEST(TrafficDriving, OnAmberStopsWhenItCanAndGoesWhenTooClose)
{
    struct Case
    {
        float toLine; // m from the front bumper to the stop line
        float speed;  // m/s
        bool stops;
    };
    // Stopping needs a braking of v² / 2d. 10 m/s over 40 m takes 1.25 m/s² and 8 m/s over 30 m
    // about 1.1, both gentle. 10 m/s over 3 m would take about 17 and 8 m/s over 1 m 32, which no
    // car manages, so those drive on.
    const Case cases[] = {
        {40.0f, 10.0f, true}, {30.0f, 8.0f, true}, {3.0f, 10.0f, false}, {1.0f, 8.0f, false}};
    for (const Case& c : cases)
    {
        GridRig rig;
        int lane = rig.StreetLane(0, 1, 1);
        rig.HoldLights(PhaseFor(1, 1));
        float along = rig.lane(lane).length - rig.simulation.tuning.carHalfLength - c.toLine;
        eng::TrafficAgent* car = rig.AddCar(lane, along);
        car->track().speed = c.speed;
        rig.Run(8.0f);
        // A car that stopped is still on its first lane after 8 s; one that went on has left it.
        EXPECT_EQ(car->track().lane == lane, c.stops) << c.toLine << " m at " << c.speed << " m/s";
    }
}

TEST(TrafficDriving, KeepsItsGapBehindASlowerCar)
{
    // The single long street keeps both cars on one lane: in 60 s the leader gets from 60 m to
    // about 300 m.
    GridRig rig({.columns = 2, .rows = 1, .block = 400.0f});
    int lane = rig.StreetLane(0, 0, 1);
    eng::TrafficAgent* leader = rig.AddCar(lane, 60.0f);
    // The cruise factor multiplies the lane's speed limit, so dividing by the limit gives 4 m/s
    // whatever the limit is.
    leader->track().cruiseFactor = 4.0f / rig.lane(lane).speedLimit; // 4 m/s
    eng::TrafficAgent* follower = rig.AddCar(lane, 5.0f);
    follower->track().speed = 10.0f;
    float closest = 1e9f;
    rig.Run(60.0f, [&] { closest = std::min(closest, follower->track().gap); });
    const auto& law = rig.simulation.tuning.following;
    EXPECT_GE(closest, law.standstillGap * 0.9f);
    EXPECT_NEAR(follower->track().speed, 4.0f, 0.3f);
    // The settled gap grows with speed: the standstill gap plus the distance covered in one
    // headway time at 4 m/s.
    EXPECT_NEAR(follower->track().gap, law.standstillGap + 4.0f * law.headway, 1.5f);
    EXPECT_EQ(follower->track().state, eng::AgentState::Following);
}

TEST(TrafficDriving, TurnsAtAJunctionWithinItsTurnPath)
{
    struct Case
    {
        int exitDirection; // the street it leaves by
        float turn;        // degrees of heading change
    };
    // Directions count clockwise in quarter turns with 1 as east, so 2 is a right turn and 0 a
    // left turn.
    const Case cases[] = {{1, 0.0f}, {2, 90.0f}, {0, -90.0f}}; // straight, right, left (heading east)
    for (const Case& c : cases)
    {
        GridRig rig;
        int lane = rig.StreetLane(0, 1, 1);
        int exitLane = rig.StreetLane(1, 1, c.exitDirection);
        int turnLane = -1;
        // The ways on from a street lane are turn paths, and each path's first way on is the
        // street it leads into. That finds the path for the wanted exit.
        for (int t : rig.lane(lane).next)
            if (rig.lane(t).next.front() == exitLane) turnLane = t;
        ASSERT_GE(turnLane, 0);
        rig.HoldLights(PhaseFor(1, 0));
        eng::TrafficAgent* car = rig.AddCar(lane, 30.0f);
        // Fixes the choice of turn beforehand, so the simulation does not pick another one.
        car->track().nextLane = turnLane;
        float startHeading = Heading(*car);
        float worst = 0.0f;
        // Goes one step at a time and ends 8 m into the exit street, where the car has
        // straightened out. The limit of 750 steps ends the loop if it never gets there.
        for (int s = 0; s < 750 && !(car->track().lane == exitLane && car->track().along > 8.0f); ++s)
        {
            rig.Run(traffictest::kDt);
            if (car->track().lane != turnLane) continue;
            const eng::Lane& path = rig.lane(turnLane);
            eng::Vec3 at = car->transform()->position();
            float along = eng::NearestAlong(path.points, path.along, at);
            eng::Vec3 on = eng::PointAlong(path.points, path.along, along);
            // Height is left out, so only the sideways drift from the nearest point of the path
            // counts.
            worst = std::max(worst, std::hypot(at.x - on.x, at.z - on.z));
        }
        EXPECT_LT(worst, 0.3f) << "off its turn path by " << worst << " m";
        EXPECT_EQ(car->track().lane, exitLane);
        // The difference is taken the short way round, so a left turn reads -90 and not 270.
        EXPECT_NEAR(eng::Mathf::DeltaAngle(startHeading, Heading(*car)), c.turn, 1.0f);
    }
}

TEST(TrafficDriving, StopsForTheBikeAheadAndStandsWhileTouchingIt)
{
    GridRig rig({.columns = 2, .rows = 1, .block = 400.0f});
    int lane = rig.StreetLane(0, 0, 1);
    eng::TrafficAgent* car = rig.AddCar(lane, 5.0f);
    car->track().speed = 10.0f;
    rig.bike = rig.simulation.LanePoint(lane, 80.0f);
    float closest = 1e9f;
    rig.Run(20.0f,
            [&] {
                closest = std::min(closest, eng::Vector3::Distance(car->transform()->position(), *rig.bike));
            });
    EXPECT_EQ(car->track().state, eng::AgentState::BikeAhead);
    EXPECT_LT(car->track().speed, 0.01f);
    // Measured between centres, so the bumper kept clear of the bike's radius throughout.
    EXPECT_GT(closest, rig.simulation.tuning.carHalfLength + rig.simulation.tuning.bikeRadius);

    // A bike beside the car (not ahead) still holds it: it never shoves the bike.
    rig.bike = car->transform()->position() + eng::Vec3(0.0f, 0.0f, 1.6f);
    // With the bike alongside, the car must not creep at all, hence the comparison with this exact
    // place.
    float along = car->track().along;
    rig.Run(2.0f);
    EXPECT_FLOAT_EQ(car->track().along, along);
    // With no bike in the world the car has to start again by itself.
    rig.bike.reset();
    rig.Run(3.0f);
    EXPECT_GT(car->track().along, along + 1.0f);
}

TEST(TrafficDriving, YieldsToAPedestrianOnACrossing)
{
    GridRig rig;
    const eng::Crossing& crossing = rig.graph().crossings.front();
    int lane = crossing.lanes.front();
    // Placed on the sidewalk first to get a valid track, then moved by hand onto the lane.
    eng::TrafficAgent* walker = rig.AddWalker(crossing.sidewalkA, crossing.alongA);
    walker->body()->SetConstraints(eng::kFreezeAll); // stands on the crossing
    walker->track().inUse = true;
    eng::Vec3 onLane = rig.simulation.LanePoint(lane, crossing.laneAlong.front());
    walker->transform()->SetPosition(onLane);
    walker->body()->SetPosition(onLane);
    walker->track().state = eng::AgentState::Parked; // the simulation leaves it where it is
    eng::TrafficAgent* car = rig.AddCar(lane, 1.0f);
    rig.Run(10.0f);
    EXPECT_EQ(car->track().state, eng::AgentState::Yielding);
    EXPECT_LT(car->track().speed, 0.01f);
    EXPECT_LT(car->track().along, crossing.laneAlong.front() - rig.simulation.tuning.carHalfLength);
}

TEST(TrafficDriving, LightsCycleThroughTheirApproachesNeverTwoGreen)
{
    GridRig rig;
    eng::TrafficLight* light = rig.Light(0);
    light->phase = 0;
    light->timer = 0.0f;
    float seconds = 0.0f;
    int greens = 0;
    // 2200 steps of 0.02 s are 44 s, one full cycle. Four approaches with 8 s each make 32 s of
    // green, or about 1600 counted steps.
    for (int s = 0; s < 2200; ++s)
    {
        light->Advance(0.02f);
        seconds += 0.02f;
        int green = 0;
        for (int g = 0; g < light->groups; ++g)
            green += light->SignalFor(g) == eng::Signal::Green ? 1 : 0;
        ASSERT_LE(green, 1);
        greens += green;
    }
    // One cycle is 4 × (8 + 2 + 1) s = 44 s: each approach gets 8 s of green per cycle.
    EXPECT_NEAR(float(greens) * 0.02f, 8.0f * 4.0f * seconds / 44.0f, 0.1f);
    // Four groups of three phases use the numbers 0 to 11. Advancing by no time at all shows that
    // the correction does not wait for a phase to run out.
    light->phase = 40;
    light->Advance(0.0f);
    EXPECT_EQ(light->phase, 0); // an impossible phase is brought back (logged)
}
