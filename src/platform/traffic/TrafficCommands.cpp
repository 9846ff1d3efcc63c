/*
 * Answers the automation driver's `traffic` command with a JSON picture of the running traffic.
 * The handler finds the spawner, goes through its car and pedestrian lists and its network's
 * lights, and builds one entry for each from the agent's track, transform and body or from the
 * light's state.
 */
#include "platform/traffic/TrafficCommands.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSpawner.h"

#include <cmath>

namespace eng
{

namespace
{
using Json = nlohmann::json;

// Three decimals, so 1.23456 becomes 1.235. The float is widened first, which keeps the rounded
// result from picking up float error again.
double Rounded(float v)
{
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

Json Vector(const Vec3& v)
{
    return Json::array({Rounded(v.x), Rounded(v.y), Rounded(v.z)});
}

// The state's value is the index into the name table, so the two must stay in the same order.
Json Name(AgentState state)
{
    return EnumNames<AgentState>::names[static_cast<size_t>(state)];
}

bool InPhysicsWorld(const TrafficAgent& agent)
{
    const Rigidbody* body = agent.body();
    return body != nullptr && body->body() != nullptr && body->simulated();
}

Json CarEntry(const TrafficAgent& car)
{
    const AgentTrack& t = car.track();
    // A negative gap means nothing ahead, so it goes out as null and cannot be mistaken for a
    // distance.
    return {{"path", PathOf(car.gameObject())},
            {"position", Vector(car.transform()->position())},
            {"speed", Rounded(t.speed)},
            {"lane", t.lane},
            {"nextLane", t.nextLane},
            {"gap", t.gap < 0.0f ? Json(nullptr) : Json(Rounded(t.gap))},
            {"state", Name(t.state)},
            {"police", car.police},
            {"stuckSeconds", Rounded(t.stuckSeconds)},
            {"spawnPosition", Vector(t.spawnPosition)},
            {"inViewAtSpawn", t.inViewAtSpawn},
            {"bikeDistance", Rounded(t.playerDistance)},
            {"physics", InPhysicsWorld(car)}};
}

Json PedestrianEntry(const TrafficAgent& walker)
{
    const AgentTrack& t = walker.track();
    // Speed comes from QuerySpeed here, so a script's registered query decides it; a car's entry
    // reports the track's speed instead.
    return {{"path", PathOf(walker.gameObject())},
            {"position", Vector(walker.transform()->position())},
            {"speed", Rounded(walker.QuerySpeed())},
            {"heading", Rounded(t.heading)},
            {"sidewalk", t.sidewalk},
            {"crossing", t.crossing},
            {"state", Name(t.state)},
            {"spawnPosition", Vector(t.spawnPosition)},
            {"inViewAtSpawn", t.inViewAtSpawn},
            {"bikeDistance", Rounded(t.playerDistance)},
            {"physics", InPhysicsWorld(walker)}};
}

Json Agents(const std::vector<Ref<TrafficAgent>>& agents, Json (*entry)(const TrafficAgent&))
{
    Json out = Json::array();
    // Agents that are gone or resting in the pool are left out, so a position in the array is not
    // a pool slot.
    for (const Ref<TrafficAgent>& ref : agents)
        if (const TrafficAgent* agent = ref.Get(); agent != nullptr && agent->track().inUse)
            out.push_back(entry(*agent));
    return out;
}

Json Lights(const TrafficNetwork* network)
{
    Json out = Json::array();
    if (network == nullptr) return out;
    for (int i = 0; i < network->lightCount(); ++i)
    {
        const TrafficLight* light = network->light(i);
        // A light that is gone leaves a hole, which is why each entry carries its own index.
        if (light == nullptr) continue;
        Json signals = Json::array();
        for (int g = 0; g < light->groups; ++g)
            signals.push_back(EnumNames<Signal>::names[static_cast<size_t>(light->SignalFor(g))]);
        out.push_back({{"index", i},
                       {"path", PathOf(light->gameObject())},
                       {"phase", light->phase},
                       {"timer", Rounded(light->timer)},
                       {"signals", signals}});
    }
    return out;
}

Json Traffic(const Json& command)
{
    auto* spawner = dynamic_cast<TrafficSpawner*>(
        AutomationDriver::FindComponent("TrafficSpawner", AutomationDriver::OptionalString(command, "path")));
    // Also reached when a given path leads to no spawner, since the cast of null is null.
    if (spawner == nullptr) throw RegistryError("no TrafficSpawner in the loaded scenes");
    return {{"active", spawner->isActiveAndEnabled()},
            {"seed", spawner->seed()},
            {"physicsRadius", Rounded(spawner->physicsRadius)},
            {"cars", Agents(spawner->cars(), &CarEntry)},
            {"pedestrians", Agents(spawner->pedestrians(), &PedestrianEntry)},
            {"lights", Lights(spawner->ResolvedNetwork())}};
}
} // namespace

void AddTrafficCommands(AutomationDriver& driver)
{
    driver.RegisterCommand("traffic", &Traffic);
}

} // namespace eng
