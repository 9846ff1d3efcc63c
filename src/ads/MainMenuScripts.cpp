/*
 * Handles the play button of the test main menu by requesting an ad and then starting a background
 * load of the pause scene.
 */
#include "ads/MainMenuScripts.h"

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"
#include "platform/engine/Registry.h"

namespace game
{

void MainMenuScripts::MainMenuPlay()
{
    AdsLoader::instance->MainMenu_Ads();
    LoadInBackground("Pause");
}

void MainMenuScripts::Bind(eng::Binder<MainMenuScripts>& b)
{
    b.MB_OP(MainMenuPlay);
}

REGISTER_CLASS(MainMenuScripts, eng::Behaviour);

} // namespace game
