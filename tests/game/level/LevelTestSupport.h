#pragma once

#include "game/GameTestSupport.h"
#include "level/BikeCamera.h"
#include "level/UIManager.h"
#include "platform/engine/Time.h"
#include "profile/ProfileKeys.h"

namespace leveltest
{

inline eng::RuntimeOptions Automated()
{
    eng::RuntimeOptions options;
    options.automation = true;
    return options;
}

// The level scene opened for `level`, its tutorial finished unless `tutorialDone` is false.
struct Level : gametest::Game
{
    explicit Level(int level = 2, bool tutorialDone = true) : Game(Automated())
    {
        eng::PlayerPrefs::SetInt(game::kLevel, level);
        if (tutorialDone) eng::PlayerPrefs::SetInt(game::kIsTutorial, 1);
        Open("Game Play");
        Frame(); // the scripts' first frame: Start has run
    }

    game::UIManager& hud() const { return *game::UIManager::instance; }
    game::BikeCamera& camera() const { return *Get<game::BikeCamera>("Main Camera"); }
    void Frame() { runtime.Step(gametest::kFrame); }
    void Back()
    {
        runtime.input().InjectBack();
        Frame();
    }
};

} // namespace leveltest
