#include "flow/LoadingManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<LoadingManager> LoadingManager::instance;
std::function<void()> LoadingManager::showLoadingCrossPromotion;

namespace
{
// The engine holds a background load at this progress until activation is allowed.
constexpr float kHeldProgress = 0.9f;
} // namespace

void LoadingManager::Awake()
{
    instance = this;
}

void LoadingManager::LoadLevel(std::string LoadSceneName, std::string UnloadSceneName)
{
    if (showLoadingCrossPromotion) showLoadingCrossPromotion();
    loadRoutine_ = StartCoroutine(LoadAsync(LoadSceneName));
    unloadSceneName = std::move(UnloadSceneName);
    loadingSceneName = std::move(LoadSceneName);
    if (LoadingWindow) LoadingWindow->SetActive(true);
}

Routine LoadingManager::LoadAsync(std::string sceneName)
{
    operation = Runtime::Current().scenes().LoadSceneAsync(sceneName);
    if (!operation) co_return; // not in the build list; the scene manager logged it
    operation->SetAllowSceneActivation(false);
    while (!operation->isDone())
    {
        float progress = operation->progress();
        loadingBar->SetFillAmount(std::clamp(progress / kHeldProgress, 0.0f, 1.0f));
        if (progress >= kHeldProgress)
        {
            LoadButton->gameObject()->SetActive(true);
            LoadButton->SetInteractable(true);
        }
        co_await NextFrame();
    }
}

void LoadingManager::SwitchScene()
{
    if (!operation)
    {
        Log::Warning("LoadingManager.SwitchScene: no scene is being loaded");
        return;
    }
    operation->SetAllowSceneActivation(true);
}

void LoadingManager::CancelOperation()
{
    StopCoroutine(loadRoutine_);
    if (operation) Runtime::Current().scenes().CancelLoad(operation);
    operation.reset();
    Log::Info(fmt::format("LoadingManager: cancelled the load of '{}'", loadingSceneName));
    loadingSceneName.clear();
    // With no scene to return to, the scene that started the load simply stays.
    ResetWindow();
    if (!unloadSceneName.empty()) Runtime::Current().scenes().LoadScene(unloadSceneName);
}

void LoadingManager::ResetWindow()
{
    if (loadingBar) loadingBar->SetFillAmount(0.0f);
    if (LoadButton)
    {
        LoadButton->SetInteractable(false);
        LoadButton->gameObject()->SetActive(false);
    }
    if (LoadingWindow) LoadingWindow->SetActive(false);
}

void LoadingManager::Bind(Binder<LoadingManager>& b)
{
    b.Field("loadingBar", &LoadingManager::loadingBar)
        .Field("LoadButton", &LoadingManager::LoadButton)
        .Field("LoadingWindow", &LoadingManager::LoadingWindow)
        .Field("unloadSceneName", &LoadingManager::unloadSceneName)
        .Field("loadingSceneName", &LoadingManager::loadingSceneName)
        .Property<bool>(
            "operation", [](const LoadingManager& m) { return m.operation != nullptr; }, nullptr)
        .Op("LoadLevel", &LoadingManager::LoadLevel)
        .Op("SwitchScene", &LoadingManager::SwitchScene)
        .Op("CancelOperation", &LoadingManager::CancelOperation)
        .Static("instance", [] { return detail::WriteValue(instance); });
}

REGISTER_CLASS(LoadingManager, eng::Behaviour);

} // namespace game
