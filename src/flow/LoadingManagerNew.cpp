#include "flow/LoadingManagerNew.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<LoadingManagerNew> LoadingManagerNew::instance;

void LoadingManagerNew::Awake()
{
    instance = this;
}

void LoadingManagerNew::Start()
{
    InvokeRepeating(&LoadingManagerNew::StartLoading, kFirstDotsDelay, kDotsCycle);
}

void LoadingManagerNew::StartLoading()
{
    for (const Ref<ui::Image>& image : loadingImages)
    {
        if (image) image->gameObject()->SetActive(false);
    }
    // One row of dots at a time: a restart replaces the previous run instead of racing it.
    if (mDotsRoutine) StopCoroutine(mDotsRoutine);
    mDotsRoutine = StartCoroutine(Dots());
}

Routine LoadingManagerNew::Dots()
{
    for (size_t i = 0; i < loadingImages.size(); ++i)
    {
        co_await WaitForSeconds(kDotInterval);
        // The list can change during the wait (it is a field anyone can set).
        if (i < loadingImages.size() && loadingImages[i]) loadingImages[i]->gameObject()->SetActive(true);
    }
}

void LoadingManagerNew::LoadLevel(std::string name)
{
    StartCoroutine(LoadAsync(std::move(name)));
}

Routine LoadingManagerNew::LoadAsync(std::string name)
{
    std::shared_ptr<AsyncOperation> operation = Runtime::Current().scenes().LoadSceneAsync(name);
    if (!operation) co_return; // not in the build list; the scene manager logged it
    // A load dropped by a newer one (or an at-once load) never finishes; its display stops.
    while (!operation->isDone() && !operation->cancelled())
    {
        float p = std::clamp(operation->progress() / AsyncOperation::kHeldProgress, 0.0f, 1.0f);
        if (loadingBar) loadingBar->SetValue(p);
        if (loadingText) loadingText->SetText(PercentText(p));
        co_await NextFrame();
    }
}

std::string LoadingManagerNew::PercentText(float p)
{
    return fmt::format("{} %", static_cast<int>(std::lround(p * 100.0f)));
}

void LoadingManagerNew::Bind(Binder<LoadingManagerNew>& b)
{
    b.MB_FIELD(loadingImages)
        .MB_FIELD(loadingBar)
        .MB_FIELD(loadingText)
        .MB_OP(StartLoading)
        .MB_OP(LoadLevel)
        .MB_STATIC(instance);
}

REGISTER_CLASS(LoadingManagerNew, eng::Behaviour);

} // namespace game
