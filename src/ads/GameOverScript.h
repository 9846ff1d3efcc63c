#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// Results demonstration of the ad test scenes: each button asks for its placement.
class GameOverScript : public eng::Behaviour
{
public:
    void GOHome();
    void GO_NextPlay();
    void GO_RestartPlay();
    static void Bind(eng::Binder<GameOverScript>& b);
};

} // namespace game
