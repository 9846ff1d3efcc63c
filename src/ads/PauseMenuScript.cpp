#include "ads/PauseMenuScript.h"

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"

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

void PauseMenuScript::Next_Scene()
{
    AdsLoader::instance->Pause_RestartAds();
    LoadInBackground("Game Over");
}

void PauseMenuScript::Bind(eng::Binder<PauseMenuScript>& b)
{
    b.Op("PauseMenuPlay", &PauseMenuScript::PauseMenuPlay)
        .Op("PauseMenu_HomePlay", &PauseMenuScript::PauseMenu_HomePlay)
        .Op("PauseMenu_RestartPlay", &PauseMenuScript::PauseMenu_RestartPlay)
        .Op("Next_Scene", &PauseMenuScript::Next_Scene);
}

REGISTER_CLASS(PauseMenuScript, eng::Behaviour);

} // namespace game
