#pragma once

// The demonstration scripts of the ad test scenes: each button calls one placement and some
// move on to another test scene.

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game
{

class MainMenuScripts : public eng::Behaviour
{
public:
    void MainMenuPlay();
    static void Bind(eng::Binder<MainMenuScripts>& b);
};

class PauseMenuScript : public eng::Behaviour
{
public:
    void PauseMenuPlay();
    void PauseMenu_HomePlay();
    void PauseMenu_RestartPlay();
    void Next_Scene();
    static void Bind(eng::Binder<PauseMenuScript>& b);
};

class GameOverScript : public eng::Behaviour
{
public:
    void GOHome();
    void GO_NextPlay();
    void GO_RestartPlay();
    static void Bind(eng::Binder<GameOverScript>& b);
};

} // namespace game
