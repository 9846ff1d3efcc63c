/*
 * Logs the exit and asks the runtime's scene service for the results scene; no outcome is stored,
 * so that screen works from what the profile already holds.
 */
#include "level/DevelopmentFinish.h"

#include "flow/SceneNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace game
{

using namespace eng;

void DevelopmentFinish::Finish()
{
    Log::Info("DevelopmentFinish: leaving the level for the results screen");
    Runtime::Current().scenes().LoadScene(kSceneGameOver);
}

void DevelopmentFinish::Bind(Binder<DevelopmentFinish>& b)
{
    b.MB_OP(Finish);
}

REGISTER_CLASS(DevelopmentFinish, eng::Behaviour);

} // namespace game
