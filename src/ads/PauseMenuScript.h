#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// Pause-menu demonstration of the ad test scenes: each button asks for its placement.
class PauseMenuScript : public eng::Behaviour
{
public:
    void PauseMenuPlay();
    void PauseMenu_HomePlay();
    void PauseMenu_RestartPlay();
    void Next_Scene();
    static void Bind(eng::Binder<PauseMenuScript>& b);
};

} // namespace game
