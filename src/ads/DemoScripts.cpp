/*
 * Drives the buttons of three ad test screens. Each handler first asks the shared AdsLoader for
 * the ad of its placement, and all but PauseMenuPlay then start an asynchronous scene load. No
 * result is read from the loader, so the scene change does not depend on whether an ad was shown.
 * The handlers need a live AdsLoader::instance.
 */
#include "ads/DemoScripts.h"

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"

namespace game
{

void MainMenuScripts::MainMenuPlay()
{
    AdsLoader::instance->MainMenu_Ads();
    LoadInBackground("Pause");
}

void MainMenuScripts::Bind(eng::Binder<MainMenuScripts>& b)
{
    // Op takes the exposed name as a string, so renaming the method does not rename the operation.
    b.Op("MainMenuPlay", &MainMenuScripts::MainMenuPlay);
}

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

// Uses the same placement as PauseMenu_RestartPlay; only the target scene differs.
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

void GameOverScript::GOHome()
{
    AdsLoader::instance->GameOver_HomeAds();
    LoadInBackground("Main Menu");
}

// Differs from GOHome only in the placement; both lead to the main menu.
void GameOverScript::GO_NextPlay()
{
    AdsLoader::instance->GameOver_NextAds();
    LoadInBackground("Main Menu");
}

void GameOverScript::GO_RestartPlay()
{
    AdsLoader::instance->GameOver_RestartAds();
    LoadInBackground("Game Over");
}

void GameOverScript::Bind(eng::Binder<GameOverScript>& b)
{
    b.Op("GOHome", &GameOverScript::GOHome)
        .Op("GO_NextPlay", &GameOverScript::GO_NextPlay)
        .Op("GO_RestartPlay", &GameOverScript::GO_RestartPlay);
}

REGISTER_CLASS(MainMenuScripts, eng::Behaviour);
REGISTER_CLASS(PauseMenuScript, eng::Behaviour);
REGISTER_CLASS(GameOverScript, eng::Behaviour);

} // namespace game
