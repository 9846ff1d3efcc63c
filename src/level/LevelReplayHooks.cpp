#include "level/LevelReplayHooks.h"

#include "flow/SceneNames.h"
#include "level/Game_Manager.h"
#include "level/LevelChoice.h"
#include "level/UIManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/replay/ReplaySystem.h"
#include "platform/traffic/TrafficSeed.h"
#include "profile/ProfileKeys.h"

namespace game
{

void InstallLevelReplays(eng::Runtime& runtime)
{
    eng::ReplayLevelHooks hooks;
    hooks.scene = std::string(kSceneGamePlay);
    hooks.level = []
    { return Game_Manager::instance ? Game_Manager::instance->levelNum : eng::PlayerPrefs::GetInt(kLevel); };
    // The bike the level rides: a stored "Vehicle" outside the level's list rides bike 0 (the
    // level's own fallback), and its run and ghost are of bike 0 too.
    hooks.bike = []
    {
        Game_Manager* manager = Game_Manager::instance.Get();
        return manager ? LevelChoice::RiddenVehicleIndex(static_cast<int>(manager->vehicleList.size()))
                       : eng::PlayerPrefs::GetInt(kVehicle);
    };
    hooks.hudClock = [] { return UIManager::instance ? UIManager::instance->remianingTime : 0.0; };
    hooks.outcome = []() -> std::optional<eng::ReplayOutcome>
    {
        UIManager* hud = UIManager::instance.Get();
        if (hud == nullptr || !(hud->isGameCompleted || hud->gameOver)) return std::nullopt;
        // A crash after the finish still counts the finish: the flag the HUD acts on first.
        return eng::ReplayOutcome{hud->isGameCompleted, static_cast<float>(hud->remianingTime)};
    };
    hooks.bikeRoot = [](int bike) -> eng::Transform*
    {
        Game_Manager* manager = Game_Manager::instance.Get();
        if (manager == nullptr || bike < 0 || bike >= static_cast<int>(manager->vehicleList.size()))
            return nullptr;
        return manager->vehicleList[static_cast<size_t>(bike)].Get();
    };
    eng::TrafficSeed& traffic = runtime.Service<eng::TrafficSeed>();
    hooks.trafficSeed = [&traffic] { return traffic.override(); };
    hooks.setTrafficSeed = [&traffic](std::optional<uint64_t> seed) { traffic.SetOverride(seed); };
    runtime.Service<eng::ReplaySystem>().SetLevelHooks(std::move(hooks));
}

} // namespace game
