#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <string>

namespace game
{

// The ad test screen: one button per placement, a clear button for the ad debug text, and
// buttons that move between the ad test scenes.
class TestCalling : public eng::Behaviour
{
public:
    eng::Ref<eng::ui::Text> DebugText; // where AdsLoader.Log appends its lines

    void MainMenu_Ads();
    void PauseMenuAds();
    void Pause_RestartAds();
    void Pause_HomeAds();
    void GameOver_HomeAds();
    void GameOver_NextAds();
    void GameOver_RestartAds();
    void FreeCash();
    void ClearDebugText();
    void LoadTest();
    void LoadGameOver();
    void LoadMainMenu();
    void LoadPause();
    void LoadTest2WithLoading();
    void LoadTestWithLoading();

    static void Bind(eng::Binder<TestCalling>& b);
};

// Loads `scene` through the loading window when the scene has one, else in the background.
void LoadWithLoadingWindow(const std::string& scene);
// Loads `scene` in the background with no progress display.
void LoadInBackground(const std::string& scene);

} // namespace game
