#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace game
{

// The splash screen: optionally wipes the profile, then moves on to the main menu after 3.5 s of
// game time.
class Splash : public eng::Behaviour
{
public:
    static constexpr float kMainMenuDelay = 3.5f; // s of game time before "Main Menu" loads

    bool ClearData = false; // true: the whole preference store is cleared at every launch

    void Start() override;

    static void Bind(eng::Binder<Splash>& b);

private:
    eng::Routine ShowThenLoadMainMenu();
};

} // namespace game
