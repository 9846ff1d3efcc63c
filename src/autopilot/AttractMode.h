#pragma once

// The main menu's attract mode: after a minute without a press on the menu (consent and a
// language stored, none of the menu's overlays open) the autopilot rides a level on an
// in-memory copy of the profile, with ads, analytics and the play-time clock held; any key or
// pointer press (a pointer's move is not one) or the end of the ride returns to the menu with the
// stored profile as it was.

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace eng
{
class Runtime;
}

namespace game
{

// True when the frame's input holds a key press or a pointer going down (the autopilot's own
// fingers left out).
bool InputHasPress(eng::Runtime& runtime);

// The ride itself, a service of the run that watches every frame's input from its start.
class AttractRide : public eng::EngineSystem
{
public:
    explicit AttractRide(eng::Runtime& runtime) : mRuntime(runtime) {}

    void Start(int level);
    bool running() const { return mRunning; }
    int ridesStarted() const { return mRides; }
    void OnInputPhase() override;
    void OnEndOfFrame() override;

private:
    void Stop(const char* why);

    eng::Runtime& mRuntime;
    bool mRunning = false;
    bool mLeftMenu = false;        // the level scene has become active
    bool mAutopilotBefore = false; // the switch as the ride found it
    int mRides = 0;
};

// On the main menu: counts the seconds without a press and starts the ride.
class AttractMode : public eng::Behaviour
{
public:
    static constexpr float kIdleSeconds = 60.0f;

    std::vector<eng::Ref<eng::GameObject>> overlays; // the menu's dialogs and panels, hidden while idle
    float idleSeconds = 0.0f;

    void Update() override;

    static void Bind(eng::Binder<AttractMode>& b);

private:
    bool MenuIsIdle() const;
};

} // namespace game
