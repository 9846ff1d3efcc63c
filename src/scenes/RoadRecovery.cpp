/*
 * Puts a bike that has dropped below a height limit back on the nearest known road spot, upright
 * and at rest. The check runs every physics step, but touching a water or end-point trigger first
 * switches it off, so that outcome is left alone.
 */
#include "scenes/RoadRecovery.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/LevelPoints.h"

#include <fmt/format.h>
#include <limits>

namespace game
{

using namespace eng;

void RoadRecovery::OnTriggerEnter(Collider* other)
{
    const std::string& tag = other->gameObject()->tag();
    if (tag == "Water" || tag == "EndPoint") mOutcomeStands = true;
}

void RoadRecovery::FixedUpdate()
{
    const Vec3 at = transform()->position();
    if (mOutcomeStands || at.y >= fallFloor) return;
    if (!mSpots || mSpots->empty())
    {
        if (!mNoSpotsLogged)
            Log::Warning("RoadRecovery: the bike fell out of the world and no road is known");
        mNoSpotsLogged = true;
        return;
    }
    const RoadSpot* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    // Distance is compared on the map only, since the bike is far below the road. Squared values
    // order the same, and a tie keeps the earlier spot.
    for (const RoadSpot& spot : *mSpots)
    {
        float dx = spot.position.x - at.x;
        float dz = spot.position.z - at.z;
        float distance = dx * dx + dz * dz;
        if (distance < best)
        {
            best = distance;
            nearest = &spot;
        }
    }
    PutBack(*nearest);
}

// The spot plus the rest height must not lie below fallFloor, or the next step would move the bike
// again.
void RoadRecovery::PutBack(const RoadSpot& spot)
{
    const Vec3 from = transform()->position();
    const Vec3 to = spot.position + Vec3(0.0f, kBikeRestHeight, 0.0f);
    const Quat facing = Quaternion::LookRotation(Vec3(spot.forward.x, 0.0f, spot.forward.z));
    if (auto* body = gameObject()->GetComponent<Rigidbody>())
    {
        // Without this the bike would keep its falling speed and spin after the move.
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
        body->SetPosition(to);
        body->SetRotation(facing);
    }
    transform()->SetPositionAndRotation(to, facing);
    Log::Info(
        fmt::format("RoadRecovery: {} fell below the world at ({:.1f}, {:.1f}, {:.1f}); put back on the "
                    "road at ({:.1f}, {:.1f}, {:.1f})",
                    gameObject()->name(), from.x, from.y, from.z, to.x, to.y, to.z));
}

void RoadRecovery::Bind(Binder<RoadRecovery>& b)
{
    b.MB_FIELD(fallFloor);
}

REGISTER_CLASS(RoadRecovery, eng::Behaviour);

} // namespace game
