/*
 * Holds the lane graph the traffic runs on and owns one light object per light site. SetGraph
 * completes and checks a graph before taking it, then rebuilds the lights; AdvanceLights steps
 * them.
 */
#include "platform/traffic/TrafficNetwork.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/traffic/TrafficLight.h"

#include <fmt/format.h>

namespace eng
{

bool TrafficNetwork::SetGraph(LaneGraph graph)
{
    graph.Finish();
    std::vector<std::string> faults = graph.Validate();
    // Nothing has been stored yet, so a refused graph leaves the graph, lights and generation as
    // they were.
    if (!faults.empty())
    {
        for (const std::string& fault : faults)
            Log::Error(fmt::format("TrafficNetwork '{}': {}", name(), fault));
        Log::Error(
            fmt::format("TrafficNetwork '{}': the lane graph is refused ({} faults); no traffic runs on it",
                        name(), faults.size()));
        return false;
    }
    mGraph = std::move(graph);
    ++mGeneration;
    // The lights belong to the graph just replaced; their objects go with it, or they would stay
    // in the scene as children.
    for (const Ref<TrafficLight>& old : mLights)
        if (TrafficLight* light = old.Get()) Destroy(light->gameObject());
    mLights.clear();
    for (size_t i = 0; i < mGraph.lights.size(); ++i)
    {
        GameObject* object = GameObject::Create(fmt::format("Light {}", i), transform());
        object->transform()->SetPosition(mGraph.lights[i].position);
        TrafficLight* light = object->AddComponent<TrafficLight>();
        light->groups = mGraph.lights[i].groups;
        // Added in site order, so a site's number in the graph is also its index for light().
        mLights.emplace_back(light);
    }
    return true;
}

TrafficLight* TrafficNetwork::light(int index) const
{
    if (index < 0 || index >= lightCount()) return nullptr;
    return mLights[static_cast<size_t>(index)].Get();
}

void TrafficNetwork::AdvanceLights(float dt)
{
    for (const Ref<TrafficLight>& ref : mLights)
        if (TrafficLight* light = ref.Get()) light->Advance(dt);
}

void TrafficNetwork::Bind(Binder<TrafficNetwork>& b)
{
    b.Property<int>("lanes", [](const TrafficNetwork& n) { return static_cast<int>(n.mGraph.lanes.size()); })
        .Property<int>("sidewalks",
                       [](const TrafficNetwork& n) { return static_cast<int>(n.mGraph.sidewalks.size()); });
}

REGISTER_CLASS(TrafficNetwork, eng::Behaviour);

} // namespace eng
