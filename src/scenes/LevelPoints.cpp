/*
 * Creates the start and finish objects of the levels under two holders, which it stores in the
 * layout. For each place, BuildLevelPoints sets a spawn pose and a parking pose, then
 * BuildParkingBay adds the paint, the beacon and the end trigger as children, so they follow the
 * parking point's position and heading.
 */
#include "scenes/LevelPoints.h"

#include "platform/engine/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"

#include <algorithm>
#include <string>

namespace game
{

using namespace eng;

namespace
{
constexpr float kBayLength = 6.0f;     // m along the lane
constexpr float kTriggerHeight = 4.0f; // m above the road

GameObject* Look(PrimitiveType type, Transform* parent, const Vec3& localPosition, const Vec3& localScale,
                 const Color& color, bool transparent = false)
{
    GameObject* look = CreatePrimitive(type, "Look", parent);
    look->transform()->SetLocalPosition(localPosition);
    look->transform()->SetLocalScale(localScale);
    MeshRenderer* renderer = look->GetComponent<MeshRenderer>();
    renderer->material().color = color;
    renderer->material().transparent = transparent;
    // See-through looks such as the beacon would otherwise throw a solid-looking shadow.
    if (transparent) renderer->SetCastShadows(false);
    return look;
}

// The end trigger of a parking point; its first child is what shows on arrival.
void BuildEndTrigger(Transform* parking, float bayWidth)
{
    GameObject* end = GameObject::Create("EndPoint", parking);
    end->SetTag("EndPoint");
    end->SetLayer(layers::Trigger);
    // The scale carries the size in metres, so the children work in units of the box: for a 5 m
    // bay it is 5 by 4 by 6.
    end->transform()->SetLocalScale(Vec3(bayWidth, kTriggerHeight, kBayLength));
    auto* trigger = end->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    // Half a unit up is 2 m after the scale of 4, so the box stands on the road instead of being
    // half sunk in it.
    trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    GameObject* arrival = GameObject::Create("Arrival", end->transform());
    // Inherits the trigger's scale, so a unit cube at the same centre fills the trigger's volume.
    Look(PrimitiveType::Cube, arrival->transform(), Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f),
         Color{0.2f, 0.9f, 0.35f, 0.35f}, true);
    arrival->SetActive(false);
}

// A parking bay the rider sees from afar: a painted box on the road and a tall beacon beside
// it, both without colliders, then the end trigger over the bay.
void BuildParkingBay(Transform* parking, float bayWidth)
{
    GameObject* bay = GameObject::Create("Bay", parking);
    Look(PrimitiveType::Cube, bay->transform(), Vec3(0.0f, 0.012f, 0.0f),
         Vec3(bayWidth - 1.0f, 0.004f, kBayLength), Color{0.95f, 0.8f, 0.1f, 1.0f});
    // Lies 2 mm above the yellow slab so it covers it, and is 0.6 m smaller both ways, which
    // leaves a yellow border 0.3 m wide.
    Look(PrimitiveType::Cube, bay->transform(), Vec3(0.0f, 0.014f, 0.0f),
         Vec3(bayWidth - 1.6f, 0.004f, kBayLength - 0.6f), Color{0.2f, 0.55f, 0.3f, 1.0f});
    // Stands 1.5 m outside the bay's edge: 4 m from the centre of a 5 m bay.
    Look(PrimitiveType::Cylinder, bay->transform(), Vec3(bayWidth * 0.5f + 1.5f, 12.0f, 0.0f),
         Vec3(1.2f, 12.0f, 1.2f), Color{0.2f, 1.0f, 0.4f, 0.45f}, true);
    BuildEndTrigger(parking, bayWidth);
}

// Drops the vertical part so that points on a slope stay upright; the direction needs some
// horizontal length.
Quat Facing(const Vec3& forward)
{
    return Quaternion::LookRotation(Vec3(forward.x, 0.0f, forward.z));
}
} // namespace

void BuildLevelPoints(GamePlayLayout& layout, const std::vector<LevelPointPlace>& places, float bayWidth)
{
    layout.spawnPoints = GameObject::Create("Spawn Points");
    layout.parkingPoints = GameObject::Create("Parking Points");
    for (size_t i = 0; i < places.size(); ++i)
    {
        const LevelPointPlace& place = places[i];
        std::string level = std::to_string(i + 1);
        GameObject* spawn = GameObject::Create("SpawnPoint" + level, layout.spawnPoints->transform());
        spawn->transform()->SetPositionAndRotation(place.spawn + Vec3(0.0f, kBikeRestHeight, 0.0f),
                                                   Facing(place.spawnForward));
        GameObject* parking = GameObject::Create("ParkingPoint" + level, layout.parkingPoints->transform());
        parking->transform()->SetPositionAndRotation(place.parking, Facing(place.parkingForward));
        // Narrow lanes still get a bay of 5 m: a width of 3 becomes 5, with paint 4 m wide.
        BuildParkingBay(parking->transform(), std::max(bayWidth, 5.0f));
    }
}

} // namespace game
