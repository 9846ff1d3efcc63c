/*
 * Prepares the shared level scene in Awake and publishes itself through instance in Start. SetUp
 * collects the children of both holders, counts the levels that have a point in each, picks level
 * and bike, switches all points off and then turns on the one pair that is played. ChooseLevel and
 * ChooseVehicle leave their results in levelNum and active_Vehicle, which SetUp reads afterwards,
 * so both must run before the bike is placed.
 */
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

namespace
{

// Keeps the holder's order, because a point's position decides its level. An unset holder gives an
// empty list, which ends as zero playable levels instead of a null access.
std::vector<GameObject*> ChildrenOf(const Ref<GameObject>& holder)
{
    std::vector<GameObject*> children;
    if (!holder) return children;
    for (Transform* child : holder->transform()->children())
        children.push_back(child->gameObject());
    return children;
}

void DeactivateAll(const std::vector<GameObject*>& objects)
{
    for (GameObject* object : objects)
        object->SetActive(false);
}

// Levels that have both a spawn and a parking point; the spawn count bounds them, and a holder
// that is short of the other is a scene fault worth a line in the log.
int PlayableLevels(int spawnCount, int parkingCount)
{
    if (spawnCount != parkingCount)
        Log::Error(fmt::format("Game_Manager: {} spawn points but {} parking points; only levels that have "
                               "both are played ({})",
                               spawnCount, parkingCount, std::min(spawnCount, parkingCount)));
    // The smaller count wins: 15 spawn points and 14 parking points leave 14 levels.
    return std::min(spawnCount, parkingCount);
}

} // namespace

void Game_Manager::SetUp()
{
    if (!spawn_Points_Holder || !parking_Points_Holder)
        Log::Error("Game_Manager: the spawn or parking point holder is not set");
    std::vector<GameObject*> spawns = ChildrenOf(spawn_Points_Holder);
    std::vector<GameObject*> parkings = ChildrenOf(parking_Points_Holder);
    int count = PlayableLevels(static_cast<int>(spawns.size()), static_cast<int>(parkings.size()));
    ChooseLevel(count);
    ChooseVehicle();

    // Every point goes, not only those of playable levels: an extra parking point would
    // otherwise keep its end trigger in the running level.
    DeactivateAll(spawns);
    DeactivateAll(parkings);
    // Both lists are cut to the same length, so one index fits both.
    spawn_Points.assign(spawns.begin(), spawns.begin() + count);
    parking_Points.assign(parkings.begin(), parkings.begin() + count);
    // With no level to play, the chosen bike is already active but stays where the scene put it.
    if (count == 0) return;

    // Levels count from 1 and the lists from 0, so level 3 reads entry 2. ChooseLevel has kept
    // levelNum within 1..count, which makes the index valid.
    auto level = static_cast<size_t>(levelNum - 1);
    spawn_Points[level]->SetActive(true);
    parking_Points[level]->SetActive(true);
    if (active_Vehicle)
    {
        Transform* spawn = spawn_Points[level]->transform();
        active_Vehicle->SetPositionAndRotation(spawn->position(), spawn->rotation());
    }
}

void Game_Manager::ChooseLevel(int levelCount)
{
    if (levelCount > 0)
    {
        levelNum = LevelChoice::CurrentLevelNumber(levelCount);
        return;
    }
    Log::Error("Game_Manager: the level has no spawn points; nothing to set up");
    // Gives readers of levelNum a number from 1 up; SetUp returns before using it as an index.
    levelNum = 1;
}

void Game_Manager::ChooseVehicle()
{
    // All bikes go off before one comes on, so whatever the scene had active, no second bike stays
    // visible.
    for (const Ref<Transform>& vehicle : vehicleList)
    {
        if (vehicle) vehicle->gameObject()->SetActive(false);
    }
    int vehicleIndex = LevelChoice::CurrentVehicleIndex(static_cast<int>(vehicleList.size()));
    // A negative index means the list is empty, which LevelChoice has logged already. An index of
    // 0 or more with no bike behind it is an unfilled slot, and only that case is logged below.
    active_Vehicle = vehicleIndex >= 0 ? vehicleList[static_cast<size_t>(vehicleIndex)] : Ref<Transform>();
    if (active_Vehicle)
        active_Vehicle->gameObject()->SetActive(true);
    else if (vehicleIndex >= 0)
        Log::Error(fmt::format("Game_Manager: vehicleList entry {} is empty", vehicleIndex));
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
