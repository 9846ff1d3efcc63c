/*
 * Handles the pause-menu buttons of the ad test scenes: each requests an ad from AdsLoader, and
 * all but PauseMenuPlay then start a background scene load.
 */
#include "ads/PauseMenuScript.h"

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"
#include "platform/engine/Registry.h"

namespace game
{

void PauseMenuScript::PauseMenuPlay()
{
    AdsLoader::instance->PauseMenuAds();
}

void PauseMenuScript::PauseMenu_HomePlay()
{
    AdsLoader::instance->Pause_HomeAds();
    LoadInBackground("Main Menu");
}

void PauseMenuScript::PauseMenu_RestartPlay()
{
    AdsLoader::instance->Pause_RestartAds();
    LoadInBackground("Pause");
}

// Requests the same placement as PauseMenu_RestartPlay, but goes on to the results scene.
void PauseMenuScript::Next_Scene()
{
    AdsLoader::instance->Pause_RestartAds();
    LoadInBackground("Game Over");
}

void PauseMenuScript::Bind(eng::Binder<PauseMenuScript>& b)
{
    b.MB_OP(PauseMenuPlay).MB_OP(PauseMenu_HomePlay).MB_OP(PauseMenu_RestartPlay).MB_OP(Next_Scene);
}

REGISTER_CLASS(PauseMenuScript, eng::Behaviour);

} // namespace game
