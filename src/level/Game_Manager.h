#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

#include <vector>

namespace game
{

// Turns the shared level scene into the chosen level: when created it activates only the chosen
// bike and only that level's spawn and parking points, and puts the bike on the spawn point.
class Game_Manager : public eng::Behaviour
{
public:
    static eng::Ref<Game_Manager> instance; // the scene's level manager, set before its first frame

    int levelNum = 0;                                  // level being played, 1..spawn point count
    eng::Ref<eng::GameObject> spawn_Points_Holder;     // children are the spawn points, child i = level i + 1
    eng::Ref<eng::GameObject> parking_Points_Holder;   // children are the parking points, same order
    std::vector<eng::Ref<eng::Transform>> vehicleList; // every bike, in the garage's order ("Vehicle")
    std::vector<eng::Ref<eng::GameObject>> spawn_Points;   // built at set-up: the spawn holder's children
    std::vector<eng::Ref<eng::GameObject>> parking_Points; // built at set-up: the parking holder's children
    eng::Ref<eng::Transform> active_Vehicle;               // the chosen bike

    void Awake() override;
    void Start() override;

    static void Bind(eng::Binder<Game_Manager>& b);

private:
    void SetUp();
    void ChooseLevel(int levelCount);
    void ChooseVehicle();
};

} // namespace game
