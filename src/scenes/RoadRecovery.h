#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <memory>
#include <vector>

namespace eng
{
class Collider;
}

namespace game
{

// A place on a road a fallen bike can be put back on: a point of a lane and its direction.
struct RoadSpot
{
    eng::Vec3 position{0.0f}; // on the road surface
    eng::Vec3 forward{0.0f, 0.0f, 1.0f};
};

// On each bike's root: a bike that has fallen below the world's floor (through a gap, off an
// edge the barriers missed) is put back, standing and at rest, on the nearest road spot and the
// move is logged. A bike that has entered "Water" or "EndPoint" is left alone: that outcome stands.
class RoadRecovery : public eng::Behaviour
{
public:
    float fallFloor = -6.0f; // m; below this the bike has left the world

    // The spots to choose from; shared by every bike of the scene.
    void SetRoadSpots(std::shared_ptr<const std::vector<RoadSpot>> spots) { mSpots = std::move(spots); }

    void OnTriggerEnter(eng::Collider* other) override;
    void FixedUpdate() override;

    static void Bind(eng::Binder<RoadRecovery>& b);

private:
    std::shared_ptr<const std::vector<RoadSpot>> mSpots;
    bool mOutcomeStands = false;
    bool mNoSpotsLogged = false;

    void PutBack(const RoadSpot& spot);
};

} // namespace game
