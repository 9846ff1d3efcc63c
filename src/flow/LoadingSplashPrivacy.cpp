/*
 * Leaves the wait to a coroutine so that Start returns at once; the load that follows picks its
 * scene by build index, not by name.
 */
#include "flow/LoadingSplashPrivacy.h"

#include "flow/SceneNames.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace game
{

using namespace eng;

void LoadingSplashPrivacy::Start()
{
    StartCoroutine(WaitThenLoadSplash());
}

Routine LoadingSplashPrivacy::WaitThenLoadSplash()
{
    co_await WaitForSeconds(kDelay);
    Runtime::Current().scenes().LoadScene(kSplashSceneIndex);
}

REGISTER_CLASS(LoadingSplashPrivacy, eng::Behaviour);

} // namespace game
