#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/traffic/LaneGraph.h"

#include <vector>

namespace eng
{

class TrafficLight;

// The lane graph of a scene, as its content emits it, with one TrafficLight object per light
// site (children named "Light <n>"). A graph that fails validation is refused whole, each fault
// logged, and the network stays empty: traffic then spawns nothing.
class TrafficNetwork final : public Behaviour
{
public:
    // True when the graph was taken.
    bool SetGraph(LaneGraph graph);
    const LaneGraph& graph() const { return mGraph; }
    TrafficLight* light(int index) const;
    int lightCount() const { return static_cast<int>(mLights.size()); }
    void AdvanceLights(float dt);
    // Counts the graphs taken: agents placed on an earlier one must be taken back.
    int generation() const { return mGeneration; }

    static void Bind(Binder<TrafficNetwork>& b);

private:
    LaneGraph mGraph;
    int mGeneration = 0;
    std::vector<Ref<TrafficLight>> mLights;
};

} // namespace eng
