#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace eng::ui
{
class Button;
}

namespace game
{

// The loading window every screen moves through: the next scene builds in the background behind
// the window, the bar shows the progress, and the scene is held at the engine's 90 % mark until
// the player presses the continue button (SwitchScene).
class LoadingManager : public eng::Behaviour
{
public:
    static eng::Ref<LoadingManager> instance; // the loading manager of the current scene

    eng::Ref<eng::ui::Image> loadingBar;            // progress bar, fill amount 0..1
    eng::Ref<eng::ui::Button> LoadButton;           // continue; hidden and disabled until the scene is ready
    eng::Ref<eng::GameObject> LoadingWindow;        // shown when a load starts
    std::string unloadSceneName;                    // scene to return to on a cancel; "" = stay here
    std::string loadingSceneName;                   // scene being loaded
    std::shared_ptr<eng::AsyncOperation> operation; // the running background load

    void Awake() override;
    void OnDestroy() override;

    void LoadLevel(std::string LoadSceneName, std::string UnloadSceneName);
    void SwitchScene();
    void CancelOperation();

    // Shows the loading-screen promotion when a cross-promotion service is running. Empty until
    // that service sets it; the window waits for nothing it does.
    static std::function<void()> showLoadingCrossPromotion;

    static void Bind(eng::Binder<LoadingManager>& b);

private:
    eng::Routine LoadAsync(std::string sceneName);
    void ShowProgress(float progress);
    bool LoadRunning() const;
    void ResetProgress();
    void ResetWindow();

    eng::RoutineHandle mLoadRoutine;
};

} // namespace game
