/*
 * Backs the ad test screen and supplies the scene-loading helpers that the other test scripts
 * share. The placement buttons forward straight to AdsLoader::instance, which must be live when
 * they are pressed. The scene buttons take one of two routes: a direct LoadScene call, or
 * LoadWithLoadingWindow, which falls back to LoadInBackground.
 */
#include "ads/TestCalling.h"

#include "ads/AdsLoader.h"
#include "flow/LoadingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace game
{

void LoadWithLoadingWindow(const std::string& scene)
{
    // The window is looked up on each call, because whether there is one depends on the current
    // scene.
    if (LoadingManager* loading = LoadingManager::instance.Get())
    {
        loading->LoadLevel(scene, "");
        // Returning here keeps the scene from being loaded a second time by the fallback below.
        return;
    }
    eng::Log::Warning("No loading window in this scene; loading " + scene + " in the background");
    LoadInBackground(scene);
}

// Only starts the load: the call returns before the scene is there, so callers go on running in
// the old scene.
void LoadInBackground(const std::string& scene)
{
    eng::Runtime::Current().scenes().LoadSceneAsync(scene);
}

void TestCalling::MainMenu_Ads()
{
    AdsLoader::instance->MainMenu_Ads();
}

void TestCalling::PauseMenuAds()
{
    AdsLoader::instance->PauseMenuAds();
}

void TestCalling::Pause_RestartAds()
{
    AdsLoader::instance->Pause_RestartAds();
}

void TestCalling::Pause_HomeAds()
{
    AdsLoader::instance->Pause_HomeAds();
}

void TestCalling::GameOver_HomeAds()
{
    AdsLoader::instance->GameOver_HomeAds();
}

void TestCalling::GameOver_NextAds()
{
    AdsLoader::instance->GameOver_NextAds();
}

void TestCalling::GameOver_RestartAds()
{
    AdsLoader::instance->GameOver_RestartAds();
}

// Goes straight to the loader, without the network check that FreeCashScript makes before the same
// request.
void TestCalling::FreeCash()
{
    AdsLoader::instance->FreeCash();
}

// Needs DebugText to be assigned; the field is exposed through Bind for that.
void TestCalling::ClearDebugText()
{
    DebugText->SetText("");
}

void TestCalling::LoadTest()
{
    eng::Runtime::Current().scenes().LoadScene("Test");
}

void TestCalling::LoadGameOver()
{
    eng::Runtime::Current().scenes().LoadScene("GameOver");
}

void TestCalling::LoadMainMenu()
{
    eng::Runtime::Current().scenes().LoadScene("MainMenu");
}

void TestCalling::LoadPause()
{
    eng::Runtime::Current().scenes().LoadScene("Pause");
}

void TestCalling::LoadTest2WithLoading()
{
    LoadWithLoadingWindow("Test2");
}

void TestCalling::LoadTestWithLoading()
{
    LoadWithLoadingWindow("Test");
}

void TestCalling::Bind(eng::Binder<TestCalling>& b)
{
    b.MB_FIELD(DebugText)
        .MB_OP(MainMenu_Ads)
        .MB_OP(PauseMenuAds)
        .MB_OP(Pause_RestartAds)
        .MB_OP(Pause_HomeAds)
        .MB_OP(GameOver_HomeAds)
        .MB_OP(GameOver_NextAds)
        .MB_OP(GameOver_RestartAds)
        .MB_OP(FreeCash)
        .MB_OP(ClearDebugText)
        .MB_OP(LoadTest)
        .MB_OP(LoadGameOver)
        .MB_OP(LoadMainMenu)
        .MB_OP(LoadPause)
        .MB_OP(LoadTest2WithLoading)
        .MB_OP(LoadTestWithLoading);
}

REGISTER_CLASS(TestCalling, eng::Behaviour);

} // namespace game
