/*
 * Counts quiet time on the main menu and turns it into an autopilot ride, then brings the menu
 * back. AttractMode does the counting and calls AttractRide::Start; from there AttractRide follows
 * the ride by itself, since it has to outlast the menu scene. A press or the loss of the level
 * scene leads to Stop, which undoes what Start changed.
 */
#include "autopilot/AttractMode.h"

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotSwitch.h"
#include "flow/SceneNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlaySession.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

bool InputHasPress(Runtime& runtime)
{
    const InputState& input = runtime.input();
    if (input.anyKeyDown()) return true;
    for (const Pointer& pointer : input.pointers())
        if (pointer.phase == PointerPhase::Began && !Autopilot::OwnsPointer(pointer.id)) return true;
    return false;
}

void AttractRide::Start(int level)
{
    if (mRunning) return;
    PlaySession& session = PlaySession::Of(mRuntime);
    session.HoldServices(true);
    // Has to come before the SetInt calls below, so that the level, vehicle and tutorial values
    // land on the copy and not in the player's stored profile.
    session.PlayOnCopy();
    PlayerPrefs::SetInt(kLevel, level);
    PlayerPrefs::SetInt(kVehicle, 0);
    PlayerPrefs::SetInt(kIsTutorial, 1);
    AutopilotSwitch& autopilot = AutopilotSwitch::Of(mRuntime);
    mAutopilotBefore = autopilot.engaged;
    autopilot.engaged = true;
    mRunning = true;
    mLeftMenu = false;
    ++mRides;
    Log::Info(fmt::format("Attract mode: the autopilot rides level {}", level));
    mRuntime.scenes().LoadScene(kSceneGamePlay);
}

void AttractRide::OnInputPhase()
{
    // Presses count only once the level scene has been active; one made while it is still loading
    // does not end the ride.
    if (mRunning && mLeftMenu && InputHasPress(mRuntime)) Stop("a press");
}

// The ride is over once the level scene has gone (results, or any other move).
void AttractRide::OnEndOfFrame()
{
    if (!mRunning) return;
    const Scene* active = mRuntime.scenes().activeScene();
    const bool inLevel = active != nullptr && active->name() == kSceneGamePlay;
    // Until the level becomes active, the menu may still be the active scene. Without this flag
    // that would look like the end of the ride.
    if (inLevel) mLeftMenu = true;
    if (mLeftMenu && !inLevel) Stop("the end of the ride");
}

void AttractRide::Stop(const char* why)
{
    mRunning = false;
    PlaySession& session = PlaySession::Of(mRuntime);
    // The stored profile comes back before the services are let go, so they do not resume on the
    // copy.
    session.ReturnToProfile();
    session.HoldServices(false);
    AutopilotSwitch::Of(mRuntime).engaged = mAutopilotBefore;
    Time::SetTimeScale(1.0f);
    Log::Info(fmt::format("Attract mode: back to the menu after {}", why));
    mRuntime.scenes().LoadScene(kSceneMainMenu);
}

bool AttractMode::MenuIsIdle() const
{
    // Both keys default to 0, so a fresh profile never counts as idle.
    if (PlayerPrefs::GetInt(kPrivacyPanel, 0) != 1 || PlayerPrefs::GetInt(kIsLanguageSelected, 0) != 1)
        return false;
    for (const Ref<GameObject>& overlay : overlays)
        if (overlay && overlay->activeInHierarchy()) return false;
    return !Runtime::Current().gameBlocked();
}

void AttractMode::Update()
{
    Runtime& runtime = Runtime::Current();
    AttractRide& ride = runtime.Service<AttractRide>();
    // Any of these starts the count again from zero: a press after 59 seconds means another full
    // 60 to wait.
    if (ride.running() || InputHasPress(runtime) || !MenuIsIdle())
    {
        idleSeconds = 0.0f;
        return;
    }
    // Unscaled time keeps the count going at the same pace whatever the time scale is.
    idleSeconds += Time::unscaledDeltaTime();
    if (idleSeconds < kIdleSeconds) return;
    idleSeconds = 0.0f;
    // The count is read before Start raises it: 0 rides so far gives level 1, and kLevelCount
    // rides wraps round to level 1 again.
    ride.Start(ride.ridesStarted() % kLevelCount + 1);
}

void AttractMode::Bind(Binder<AttractMode>& b)
{
    b.MB_FIELD(overlays).MB_FIELD(idleSeconds);
}

REGISTER_CLASS(AttractMode, eng::Behaviour);

} // namespace game
