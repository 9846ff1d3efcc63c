/*
 * Optionally clears the stored preferences, then leaves a coroutine to wait and load the main menu
 * by name.
 */
#include "flow/Splash.h"

#include "flow/SceneNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"

namespace game
{

using namespace eng;

void Splash::Start()
{
    if (ClearData)
    {
        // Done before the routine starts, so the main menu loaded by it comes up after the wipe.
        PlayerPrefs::DeleteAll();
        Log::Info("Splash: the player profile was cleared (clear-data switch is on)");
    }
    StartCoroutine(ShowThenLoadMainMenu());
}

Routine Splash::ShowThenLoadMainMenu()
{
    co_await WaitForSeconds(kMainMenuDelay);
    Runtime::Current().scenes().LoadScene(kSceneMainMenu);
}

void Splash::Bind(Binder<Splash>& b)
{
    b.MB_FIELD(ClearData);
}

REGISTER_CLASS(Splash, eng::Behaviour);

} // namespace game
