/*
 * Ends the tutorial panel by handing over to UIManager, which must exist or the panel stays open.
 */
#include "level/Tutorial.h"

#include "level/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game
{

void Tutorial::SkipTutorial()
{
    if (!UIManager::instance)
    {
        eng::Log::Error("Tutorial: no HUD in the scene; the panel stays");
        return;
    }
    // This flag lets UIManager::Update run. The hint's routine belongs to UIManager, so hiding
    // this panel doesn't stop it.
    UIManager::instance->IsTutorial = true;
    UIManager::instance->Tutorial();
    gameObject()->SetActive(false);
}

void Tutorial::Bind(eng::Binder<Tutorial>& b)
{
    b.MB_OP(SkipTutorial);
}

REGISTER_CLASS(Tutorial, eng::Behaviour);

} // namespace game
