#include "level/Game_Manager.h"

#include "level/LevelChoice.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<Game_Manager> Game_Manager::instance;

void Game_Manager::Awake()
{
    SetUp();
}

void Game_Manager::Start()
{
    instance = this;
}

void Game_Manager::SetUp()
{
    int spawnCount = spawn_Points_Holder ? spawn_Points_Holder->transform()->childCount() : 0;
    int parkingCount = parking_Points_Holder ? parking_Points_Holder->transform()->childCount() : 0;
    if (!spawn_Points_Holder || !parking_Points_Holder)
        Log::Error("Game_Manager: the spawn or parking point holder is not set");
    // The spawn holder's count bounds both lists; a parking holder with fewer children would leave
    // levels without a destination, so only the levels that have both are used.
    int count = spawnCount;
    if (parkingCount < spawnCount)
    {
        Log::Error(fmt::format("Game_Manager: {} spawn points but only {} parking points; using the first {}",
                               spawnCount, parkingCount, parkingCount));
        count = parkingCount;
    }
    if (count > 0)
    {
        levelNum = LevelChoice::CurrentLevelNumber(count);
    }
    else
    {
        Log::Error("Game_Manager: the level has no spawn points; nothing to set up");
        levelNum = 1;
    }

    for (const Ref<Transform>& vehicle : vehicleList)
    {
        if (vehicle) vehicle->gameObject()->SetActive(false);
    }
    spawn_Points.clear();
    parking_Points.clear();
    spawn_Points.reserve(static_cast<size_t>(count));
    parking_Points.reserve(static_cast<size_t>(count));

    int vehicleIndex = LevelChoice::CurrentVehicleIndex(static_cast<int>(vehicleList.size()));
    active_Vehicle = vehicleIndex >= 0 ? vehicleList[static_cast<size_t>(vehicleIndex)] : Ref<Transform>();
    if (active_Vehicle)
        active_Vehicle->gameObject()->SetActive(true);
    else if (vehicleIndex >= 0)
        Log::Error(fmt::format("Game_Manager: vehicleList entry {} is empty", vehicleIndex));

    for (int i = 0; i < count; ++i)
    {
        GameObject* spawn = spawn_Points_Holder->transform()->GetChild(i)->gameObject();
        GameObject* parking = parking_Points_Holder->transform()->GetChild(i)->gameObject();
        spawn_Points.emplace_back(spawn);
        parking_Points.emplace_back(parking);
        spawn->SetActive(false);
        parking->SetActive(false);
    }
    if (count == 0) return;

    auto level = static_cast<size_t>(levelNum - 1);
    spawn_Points[level]->SetActive(true);
    parking_Points[level]->SetActive(true);
    if (active_Vehicle)
    {
        Transform* spawn = spawn_Points[level]->transform();
        active_Vehicle->SetPositionAndRotation(spawn->position(), spawn->rotation());
    }
}

void Game_Manager::Bind(Binder<Game_Manager>& b)
{
    b.Field("levelNum", &Game_Manager::levelNum)
        .Field("spawn_Points_Holder", &Game_Manager::spawn_Points_Holder)
        .Field("parking_Points_Holder", &Game_Manager::parking_Points_Holder)
        .Field("vehicleList", &Game_Manager::vehicleList)
        .Field("spawn_Points", &Game_Manager::spawn_Points)
        .Field("parking_Points", &Game_Manager::parking_Points)
        .Field("active_Vehicle", &Game_Manager::active_Vehicle)
        .Static("instance", [] { return detail::WriteValue(instance); });
}

REGISTER_CLASS(Game_Manager, eng::Behaviour);

} // namespace game
