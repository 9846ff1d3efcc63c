/*
 * Building a GridRig loads a one-slice scene that makes the network, steps it twice, then attaches
 * the simulation to that network and to the rig's own lists of cars and walkers. Tests then place
 * agents by lane or sidewalk and distance, fix the lights if they need to, and call Run, which
 * advances the simulation before the frame in each step. The lists, the random stream and the bike
 * position are shared with the simulation, so a test changes its course by changing these members.
 */
#pragma once

// A scene holding a generated street grid and, on demand, hand-placed cars and pedestrians
// stepped by a traffic simulation of its own (tests of the driving rules), or a spawner.

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/math/VectorMath.h"
#include "platform/traffic/GridLaneGraph.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSimulation.h"
#include "platform/traffic/TrafficSpawner.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace traffictest
{

constexpr float kDt = 0.02f;

struct GridRig
{
    explicit GridRig(eng::GridSpec spec = {}, std::function<void()> extra = {}) : spec(spec)
    {
        runtime.scenes().AddToBuild("Grid",
                                    [this, extra](eng::SceneBuild& build)
                                    {
                                        // The slice captures `this`, and Attach below is given the
                                        // addresses of members, so a rig has to stay where it was
                                        // built.
                                        build.Slice(
                                            [this, extra]
                                            {
                                                auto* o = eng::GameObject::Create("Network");
                                                network = o->AddComponent<eng::TrafficNetwork>();
                                                // The constructor parameter hides the member of the
                                                // same name and is not captured, hence `this->spec`.
                                                network->SetGraph(eng::MakeGridLaneGraph(this->spec));
                                                // Runs after the graph is set, so objects made here
                                                // can rely on the network. An empty function tests
                                                // false and is skipped, as calling it would throw.
                                                if (extra) extra();
                                            });
                                    });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
        runtime.Step(kDt);
        // `network` is null until the build slice has run, so this has to follow the loading and
        // the steps above.
        simulation.Attach(network, &cars, &walkers, &random);
    }

    const eng::LaneGraph& graph() const { return network->graph(); }
    const eng::Lane& lane(int i) const { return graph().lanes[static_cast<size_t>(i)]; }
    // How far a walker stands off the line of the sidewalk it walks (m, horizontal).
    float OffSidewalk(const eng::TrafficAgent& walker) const
    {
        const eng::Sidewalk& s = graph().sidewalks[static_cast<size_t>(walker.track().sidewalk)];
        eng::Vec3 at = walker.transform()->position();
        // NearestAlong gives a distance along the line and PointAlong turns it back into a point;
        // height is left out of the result.
        eng::Vec3 on = eng::PointAlong(s.points, s.along, eng::NearestAlong(s.points, s.along, at));
        return std::hypot(at.x - on.x, at.z - on.z);
    }

    // The street lane leaving junction (i, j) in grid direction d.
    int StreetLane(int i, int j, int d) const
    {
        eng::Vec3 dir = eng::GridDirection(d);
        // From the junction's centre, go junctionHalf out along `dir`, then laneOffset sideways:
        // for dir (0, 0, 1) the side vector is (1, 0, 0). With block 60 and origin zero, junction
        // (2, 1) is centred on (120, 0, 60).
        eng::Vec3 start = spec.origin + eng::Vec3(float(i) * spec.block, 0.0f, float(j) * spec.block) +
                          dir * spec.junctionHalf + eng::Vec3(dir.z, 0.0f, -dir.x) * spec.laneOffset;
        for (size_t k = 0; k < graph().lanes.size(); ++k)
            if (!graph().lanes[k].inJunction &&
                eng::Vector3::Distance(graph().lanes[k].points.front(), start) < 0.01f)
                return static_cast<int>(k);
        // No street lane starts there. Check for this before calling lane(), whose cast to size_t
        // would turn -1 into a huge index.
        return -1;
    }

    eng::TrafficAgent* AddCar(int laneIndex, float along)
    {
        auto* o = eng::GameObject::Create("Car");
        eng::TrafficSpawner::AddCarParts(o);
        auto* car = o->GetComponent<eng::TrafficAgent>();
        // The simulation holds a pointer to this list, so joining it is what brings the car into
        // later steps.
        cars.emplace_back(car);
        simulation.PlaceCar(*car, laneIndex, along);
        return car;
    }

    eng::TrafficAgent* AddWalker(int sidewalk, float along)
    {
        auto* o = eng::GameObject::Create("Walker");
        eng::TrafficSpawner::AddPedestrianParts(o);
        auto* walker = o->GetComponent<eng::TrafficAgent>();
        walkers.emplace_back(walker);
        simulation.PlacePedestrian(*walker, sidewalk, along);
        return walker;
    }

    eng::TrafficLight* Light(int index) const { return network->light(index); }

    // Holds every light in `phase` (long phases, so nothing changes by itself).
    void HoldLights(int phase)
    {
        for (int i = 0; i < network->lightCount(); ++i)
        {
            eng::TrafficLight* l = Light(i);
            l->greenTime = l->amberTime = l->allRedTime = 10000.0f;
            l->phase = phase;
            l->timer = 0.0f;
        }
    }

    // Steps the simulation and the frame (physics moves the bodies) `seconds` long.
    void Run(float seconds, const std::function<void()>& eachStep = {})
    {
        // Adding a half rounds to the nearest step, so a quotient just under a whole number does
        // not lose one: 1 s gives 50.5, cut to 50.
        int steps = static_cast<int>(seconds / kDt + 0.5f);
        for (int s = 0; s < steps; ++s)
        {
            simulation.Step(kDt, bike);
            runtime.Step(kDt);
            if (eachStep) eachStep();
        }
    }

    eng::GridSpec spec;
    eng::Runtime runtime;
    eng::TrafficNetwork* network = nullptr;
    std::vector<eng::Ref<eng::TrafficAgent>> cars;
    std::vector<eng::Ref<eng::TrafficAgent>> walkers;
    // The fixed seed makes each new rig draw the same stream, so runs repeat.
    eng::Random random{7};
    eng::TrafficSimulation simulation;
    // Empty until a test sets it; Run passes the current value at each step.
    std::optional<eng::Vec3> bike;
};

} // namespace traffictest
