#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// Main-menu demonstration of the ad test scenes: play asks for the main-menu ad.
class MainMenuScripts : public eng::Behaviour
{
public:
    void MainMenuPlay();
    static void Bind(eng::Binder<MainMenuScripts>& b);
};

} // namespace game
