#include "flow/LoadingManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace game
{

using namespace eng;

Ref<LoadingManager> LoadingManager::instance;
std::function<void()> LoadingManager::showLoadingCrossPromotion;

void LoadingManager::Awake()
{
    instance = this;
}

void LoadingManager::OnDestroy()
{
    // A window that goes away before its load was released takes the held load with it, so the
    // built scene does not wait in memory for a continue that can no longer come.
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime != nullptr && LoadRunning() && !operation->allowSceneActivation())
        runtime->scenes().CancelLoad(operation);
}

bool LoadingManager::LoadRunning() const
{
    return operation && !operation->isDone() && !operation->cancelled();
}

void LoadingManager::LoadLevel(std::string LoadSceneName, std::string UnloadSceneName)
{
    if (Runtime::Current().scenes().BuildIndexOf(LoadSceneName) < 0)
    {
        Log::Error(
            fmt::format("LoadingManager.LoadLevel: scene '{}' is not in the build list; nothing is loaded",
                        LoadSceneName));
        return;
    }
    if (!gameObject()->IsLive())
    {
        // Its routine could not run, so a load started now would be held with no window to show it.
        Log::Error(
            fmt::format("LoadingManager.LoadLevel: the loading manager '{}' is inactive; '{}' is not loaded",
                        gameObject()->name(), LoadSceneName));
        return;
    }
    if (showLoadingCrossPromotion) showLoadingCrossPromotion();
    // The scene manager drops a load already held; its routine here goes with it, and the bar and
    // button start over so continue cannot release the new load before it is ready.
    StopCoroutine(mLoadRoutine);
    ResetProgress();
    mLoadRoutine = StartCoroutine(LoadAsync(LoadSceneName));
    unloadSceneName = std::move(UnloadSceneName);
    loadingSceneName = std::move(LoadSceneName);
    if (LoadingWindow) LoadingWindow->SetActive(true);
}

Routine LoadingManager::LoadAsync(std::string sceneName)
{
    std::shared_ptr<AsyncOperation> load = Runtime::Current().scenes().LoadSceneAsync(sceneName);
    operation = load;
    if (!load) co_return; // not in the build list; the scene manager logged it
    load->SetAllowSceneActivation(false);
    while (!load->isDone())
    {
        if (load->cancelled())
        {
            // Dropped from elsewhere (another load or an at-once load): nothing is coming.
            Log::Info(
                fmt::format("LoadingManager: the load of '{}' was dropped; the window closes", sceneName));
            loadingSceneName.clear();
            ResetWindow();
            co_return;
        }
        ShowProgress(load->progress());
        co_await NextFrame();
    }
}

void LoadingManager::ShowProgress(float progress)
{
    if (loadingBar)
        loadingBar->SetFillAmount(std::clamp(progress / AsyncOperation::kHeldProgress, 0.0f, 1.0f));
    if (progress >= AsyncOperation::kHeldProgress && LoadButton)
    {
        LoadButton->gameObject()->SetActive(true);
        LoadButton->SetInteractable(true);
    }
}

void LoadingManager::SwitchScene()
{
    if (!LoadRunning())
    {
        Log::Warning("LoadingManager.SwitchScene: no scene is being loaded");
        return;
    }
    operation->SetAllowSceneActivation(true);
}

void LoadingManager::CancelOperation()
{
    if (!LoadRunning())
    {
        Log::Info("LoadingManager.CancelOperation: no scene is being loaded; nothing to cancel");
        return;
    }
    StopCoroutine(mLoadRoutine);
    Runtime::Current().scenes().CancelLoad(operation);
    operation.reset();
    Log::Info(fmt::format("LoadingManager: cancelled the load of '{}'", loadingSceneName));
    loadingSceneName.clear();
    // With no scene to return to, the scene that started the load simply stays.
    ResetWindow();
    std::string returnTo = std::exchange(unloadSceneName, std::string());
    if (!returnTo.empty()) Runtime::Current().scenes().LoadScene(returnTo);
}

void LoadingManager::ResetProgress()
{
    if (loadingBar) loadingBar->SetFillAmount(0.0f);
    if (LoadButton)
    {
        LoadButton->SetInteractable(false);
        LoadButton->gameObject()->SetActive(false);
    }
}

void LoadingManager::ResetWindow()
{
    ResetProgress();
    if (LoadingWindow) LoadingWindow->SetActive(false);
}

void LoadingManager::Bind(Binder<LoadingManager>& b)
{
    b.MB_FIELD(loadingBar)
        .MB_FIELD(LoadButton)
        .MB_FIELD(LoadingWindow)
        .MB_FIELD(unloadSceneName)
        .MB_FIELD(loadingSceneName)
        .Property<bool>(
            "operation", [](const LoadingManager& m) { return m.operation != nullptr; }, nullptr)
        .MB_OP(LoadLevel)
        .MB_OP(SwitchScene)
        .MB_OP(CancelOperation)
        .MB_STATIC(instance);
}

REGISTER_CLASS(LoadingManager, eng::Behaviour);

} // namespace game
