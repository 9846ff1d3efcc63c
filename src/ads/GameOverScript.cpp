/*
 * Handles the results-screen buttons of the ad test scenes: each asks AdsLoader for its own
 * placement, then starts a background scene load without waiting for the ad's outcome.
 */
#include "ads/GameOverScript.h"

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"
#include "platform/engine/Registry.h"

namespace game
{

void GameOverScript::GOHome()
{
    AdsLoader::instance->GameOver_HomeAds();
    LoadInBackground("Main Menu");
}

// Leads to the same scene as GOHome; only the placement differs.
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
    b.MB_OP(GOHome).MB_OP(GO_NextPlay).MB_OP(GO_RestartPlay);
}

REGISTER_CLASS(GameOverScript, eng::Behaviour);

} // namespace game
