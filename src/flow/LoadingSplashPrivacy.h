#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace game
{

// Added at run time by the privacy panel to an empty "SceneLoaderObj": waits 3 s of game time,
// then loads the splash scene (build index 1) at once.
class LoadingSplashPrivacy : public eng::Behaviour
{
public:
    static constexpr float kDelay = 3.0f; // s of game time before the splash loads

    void Start() override;

    static void Bind(eng::Binder<LoadingSplashPrivacy>&) {}

private:
    eng::Routine WaitThenLoadSplash();
};

} // namespace game
