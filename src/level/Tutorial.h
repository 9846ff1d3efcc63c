#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// On the first-play tutorial panel: its button ends the tutorial.
class Tutorial : public eng::Behaviour
{
public:
    // Starts the HUD, shows the short hint and hides this panel.
    void SkipTutorial();

    static void Bind(eng::Binder<Tutorial>& b);
};

} // namespace game
