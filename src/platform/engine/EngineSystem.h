#pragma once

namespace eng
{

// A platform system plugged into the frame loop (physics, animation, renderer, ad overlays).
// Hooks run in ascending Order(), then in registration order.
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }

    // Before anything else of a frame, held frames included, with the frame's real time (a
    // replay recorder counts and times frames here).
    virtual void OnFrameStart(float realDeltaTime) { (void)realDeltaTime; }
    // Start of the frame, after the input state took in what was injected.
    virtual void OnInputPhase() {}
    // Before the frame's fixed steps (also in a frame that runs none).
    virtual void OnBeforeFixedSteps() {}
    // Inside each fixed step, after every behaviour's FixedUpdate.
    virtual void OnFixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    // After the frame's fixed steps, before Update; `alpha` is the share of a fixed step the
    // frame's time has run past the last one (0 .. 1).
    virtual void OnAfterFixedSteps(float alpha) { (void)alpha; }
    // After updates, scheduled calls and routines; before late updates.
    virtual void OnAnimationPass() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // While any system blocks the game (a full-screen ad), no game frame runs; every system
    // gets OnBlockedFrame with the real frame time instead.
    virtual bool BlocksGame() const { return false; }
    virtual void OnBlockedFrame(float unscaledDeltaTime) { (void)unscaledDeltaTime; }
};

} // namespace eng
