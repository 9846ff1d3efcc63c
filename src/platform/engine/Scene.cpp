/*
 * Builds scenes from registered builder functions, makes one of them active at a time and destroys
 * the one it replaces. A load request only records work: an at-once load leaves an index, a
 * background load an operation that StepBackgroundLoad advances by one builder or slice call at a
 * time. ProcessActivations later turns that record into the active scene. While builder code runs,
 * a stack of target scenes tells TargetScene where new objects belong. Dropped loads are parked
 * instead of freed, so a build can drop itself while its own code is still on the call stack.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <fmt/format.h>

namespace eng
{

// ---- Scene ----

Scene::~Scene()
{
    // Children before parents is not needed: objects only point at each other, and every
    // object is freed together here.
    for (auto& object : mObjects)
        object->mComponents.clear();
    // By now every component of the scene is gone, so component destructors ran while all the
    // GameObjects still existed.
    mObjects.clear();
}

// The scene keeps ownership and the caller gets a raw pointer, which stays valid when mObjects
// grows because only the unique_ptrs move.
GameObject* Scene::CreateObject(std::string name, Transform* parent)
{
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* object = owned.get();
    object->mScene = this;
    mObjects.push_back(std::move(owned));
    if (parent != nullptr && parent->gameObject()->scene() == this)
    {
        object->mTransform.mParent = parent;
        object->mTransform.MarkWorldDirty();
        parent->mChildren.push_back(&object->mTransform);
    }
    else
    {
        // Without a parent in this scene the object starts as a root here. A parent from another
        // scene is then applied through SetParent, not linked directly as above.
        mRoots.push_back(object);
        if (parent != nullptr) object->mTransform.SetParent(parent, false);
    }
    // Runs last, so the object already has its scene and its place in the hierarchy.
    Lifecycle::RefreshHierarchy(object);
    return object;
}

// Visits a parent before its children: root A with child B, then root C, gives A, B, C. The loop
// runs over the live mRoots, so visit must not add, remove or reorder roots.
void Scene::ForEachObject(const std::function<void(GameObject*)>& visit) const
{
    std::function<void(GameObject*)> walk = [&](GameObject* object)
    {
        visit(object);
        for (Transform* child : object->transform()->children())
            walk(child->gameObject());
    };
    for (GameObject* root : mRoots)
        walk(root);
}

void Scene::RemoveRoot(GameObject* object)
{
    auto it = std::find(mRoots.begin(), mRoots.end(), object);
    if (it != mRoots.end()) mRoots.erase(it);
}

int Scene::RootIndex(const GameObject* object) const
{
    auto it = std::find(mRoots.begin(), mRoots.end(), object);
    return it == mRoots.end() ? -1 : static_cast<int>(it - mRoots.begin());
}

// The index counts positions after the object has been taken out, and is clamped to the list. With
// roots A, B, C, moving A to 2 gives B, C, A; 9 clamps to the same result and a negative index
// puts A first.
void Scene::SetRootIndex(GameObject* object, int index)
{
    RemoveRoot(object);
    index = std::clamp(index, 0, static_cast<int>(mRoots.size()));
    mRoots.insert(mRoots.begin() + index, object);
}

// Moves ownership and the mScene pointer of root and all its descendants. The GameObjects keep
// their addresses, and neither scene's mRoots is touched, so the caller must keep those lists
// right.
void Scene::MoveHierarchyTo(GameObject* root, Scene& target)
{
    std::vector<GameObject*> hierarchy;
    std::function<void(GameObject*)> collect = [&](GameObject* o)
    {
        hierarchy.push_back(o);
        for (Transform* child : o->transform()->children())
            collect(child->gameObject());
    };
    // The tree is gathered before anything moves, so the transfer loop works from a fixed list.
    collect(root);
    for (GameObject* o : hierarchy)
    {
        auto it = std::find_if(mObjects.begin(), mObjects.end(), [o](const auto& p) { return p.get() == o; });
        if (it == mObjects.end()) continue;
        target.mObjects.push_back(std::move(*it));
        mObjects.erase(it);
        o->mScene = &target;
    }
}

void Scene::CollectDestroyed(std::vector<std::unique_ptr<GameObject>>& graveyard)
{
    if (!mHasDestroyed) return;
    mHasDestroyed = false;
    // The partition is stable, so the surviving objects keep their relative order while the
    // destroyed ones gather at the end.
    auto split =
        std::stable_partition(mObjects.begin(), mObjects.end(), [](const auto& o) { return !o->mDestroyed; });
    for (auto it = split; it != mObjects.end(); ++it)
        graveyard.push_back(std::move(*it));
    mObjects.erase(split, mObjects.end());
}

// ---- SceneManager ----

SceneManager::SceneManager() : mPersistent(std::make_unique<Scene>("DontDestroyOnLoad", -1))
{
    // This scene never goes through Activate, so it is marked as loaded here.
    mPersistent->mWoken = true;
}

SceneManager::~SceneManager() = default;

// An entry's position becomes its build index. If a name is added twice, lookups by name find the
// first entry and the second can be reached only by index.
void SceneManager::AddToBuild(std::string name, SceneBuilder builder)
{
    mBuildList.push_back({std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) const
{
    for (size_t i = 0; i < mBuildList.size(); ++i)
    {
        if (mBuildList[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& SceneManager::BuildName(int index) const
{
    if (index < 0 || index >= static_cast<int>(mBuildList.size()))
        throw IndexError(
            fmt::format("scene build index {} is out of range ({} scenes)", index, mBuildList.size()));
    return mBuildList[static_cast<size_t>(index)].name;
}

// Builds can nest, so the innermost target wins. Before any scene has been activated, new objects
// go to the persistent scene.
Scene* SceneManager::TargetScene() const
{
    if (!mBuildTargets.empty()) return mBuildTargets.back();
    if (mActive) return mActive.get();
    return mPersistent.get();
}

void SceneManager::LoadScene(std::string_view name)
{
    int index = BuildIndexOf(name);
    if (index < 0)
    {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it is not in the build list", name));
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
    {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded: the build list has {} scenes",
                               buildIndex, mBuildList.size()));
        return;
    }
    DropBackground(fmt::format("the at-once load of '{}' replaces it", BuildName(buildIndex)));
    // Only the index is stored, so a second request before ProcessActivations overwrites the
    // first.
    mPendingAtOnce = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name)
{
    int index = BuildIndexOf(name);
    if (index < 0)
    {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it is not in the build list", name));
        return nullptr;
    }
    return LoadSceneAsync(index);
}

// Runs no builder code yet: the operation gets its own empty scene and a copy of the builder, and
// the first StepBackgroundLoad call runs it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
    {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded: the build list has {} scenes",
                               buildIndex, mBuildList.size()));
        return nullptr;
    }
    const BuildEntry& entry = mBuildList[static_cast<size_t>(buildIndex)];
    DropBackground(fmt::format("a new background load of '{}' replaces it", entry.name));
    auto operation = std::make_shared<AsyncOperation>();
    operation->mSceneName = entry.name;
    operation->mScene = std::make_unique<Scene>(entry.name, buildIndex);
    operation->mBuild = std::make_unique<SceneBuild>(*operation->mScene);
    operation->mBuilder = entry.builder;
    mBackground = operation;
    return operation;
}

bool SceneManager::UnloadSceneAsync(std::string_view name)
{
    if (!mBackground || mBackground->mSceneName != name) return false;
    DropBackground("it was unloaded");
    return true;
}

void SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& operation)
{
    if (operation && operation == mBackground) DropBackground("it was cancelled");
}

// The caller's operation stays readable, but its progress freezes and isDone stays false, so code
// waiting for isDone must check cancelled as well.
void SceneManager::DropBackground(std::string_view reason)
{
    if (!mBackground) return;
    std::shared_ptr<AsyncOperation> operation = std::move(mBackground);
    Log::Warning(fmt::format("Scene manager: the background load of '{}' was dropped: {}",
                             operation->mSceneName, reason));
    // Nothing in a scene that never activated has woken, so it goes without callbacks.
    operation->mCancelled = true;
    // The build and scene change owner but not address, so a builder or slice that caused this
    // drop can go on using them until FreeDropped.
    if (operation->mBuild) mDroppedBuilds.push_back(std::move(operation->mBuild));
    if (operation->mScene) mDropped.push_back(std::move(operation->mScene));
}

void SceneManager::FreeDropped()
{
    // Builds go first, because each holds a reference to its scene.
    mDroppedBuilds.clear();
    mDropped.clear();
}

// A std::exception from the work is logged and goes no further, so the target is still popped and
// a failed step counts as run. The scene keeps whatever was built before the failure.
void SceneManager::RunWithTarget(Scene* scene, const std::function<void()>& work)
{
    mBuildTargets.push_back(scene);
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        Log::Error(fmt::format("Building scene '{}' failed: {}", scene->name(), error.what()));
    }
    mBuildTargets.pop_back();
}

// Runs the builder and then every slice in one call, with no pause between them.
std::unique_ptr<Scene> SceneManager::BuildNow(int buildIndex)
{
    const BuildEntry& entry = mBuildList[static_cast<size_t>(buildIndex)];
    auto scene = std::make_unique<Scene>(entry.name, buildIndex);
    SceneBuild build(*scene);
    RunWithTarget(scene.get(), [&] { entry.builder(build); });
    for (size_t i = 0; i < build.mSlices.size(); ++i)
        RunWithTarget(scene.get(), [&] { build.mSlices[i](); });
    return scene;
}

void SceneManager::StepBackgroundLoad()
{
    // Held here: a drop from inside the build must not free the builder while it runs.
    std::shared_ptr<AsyncOperation> operation = mBackground;
    if (!operation || operation->mIsDone) return;
    AsyncOperation& op = *operation;
    if (!op.mBuilderRan)
    {
        op.mBuilderRan = true;
        RunWithTarget(op.mScene.get(), [&] { op.mBuilder(*op.mBuild); });
    }
    else if (op.mSlicesDone < op.mBuild->mSlices.size())
    {
        // A drop during this call moves mBuild out of the operation, which is why mCancelled is
        // checked below before mBuild is used again.
        RunWithTarget(op.mScene.get(), [&] { op.mBuild->mSlices[op.mSlicesDone](); });
        ++op.mSlicesDone;
    }
    else
    {
        return; // built; waiting for activation
    }
    if (op.mCancelled) return;
    // The builder counts as one step beside the slices. With three slices, progress goes 0.225,
    // 0.45, 0.675, 0.9; with none, it is 0.9 right after the builder.
    size_t total = 1 + op.mBuild->mSlices.size();
    size_t done = 1 + op.mSlicesDone;
    // Exactly 0.9 once built, whatever the rounding of the fraction: scripts wait for 0.9.
    op.mProgress = done >= total
                       ? AsyncOperation::kHeldProgress
                       : AsyncOperation::kHeldProgress * static_cast<float>(done) / static_cast<float>(total);
}

// A background load that is built but held counts as pending too.
bool SceneManager::HasPendingWork() const
{
    return mPendingAtOnce >= 0 || mBackground != nullptr;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene, double gameTime)
{
    if (mActive)
    {
        // Everything of the old scene goes; Refs into it read as null from here on.
        mActive->mTearingDown = true;
        // Iterates a copy, since destroying objects may change mRoots. mActive still points to the
        // old scene during this loop.
        std::vector<GameObject*> roots = mActive->mRoots;
        for (GameObject* root : roots)
            Lifecycle::DestroyObject(root);
        std::unique_ptr<Scene> old = std::move(mActive);
        if (Runtime* runtime = Runtime::CurrentOrNull())
        {
            std::vector<std::unique_ptr<GameObject>> dead;
            // Forces CollectDestroyed to scan even if the flag was not set. The destroyed objects
            // then outlive the old scene in the runtime's graveyard; without a runtime they are
            // freed with the scene.
            old->mHasDestroyed = true;
            old->CollectDestroyed(dead);
            for (auto& object : dead)
                runtime->AddToGraveyard(std::move(object));
        }
    }
    // The new scene is active and marked as loaded before its roots are refreshed, so code run by
    // the refresh already sees it through activeScene and TargetScene.
    mActive = std::move(scene);
    mActive->mWoken = true;
    mActive->mActivationTime = gameTime;
    std::vector<GameObject*> roots = mActive->mRoots;
    for (GameObject* root : roots)
    {
        // Waking an earlier root may have destroyed this one.
        if (root->IsAlive()) Lifecycle::RefreshHierarchy(root);
    }
}

void SceneManager::ProcessActivations(double gameTime)
{
    if (mPendingAtOnce >= 0)
    {
        int index = mPendingAtOnce;
        // Cleared before building, so a LoadScene call made by the builder or by waking objects is
        // kept for the next ProcessActivations.
        mPendingAtOnce = -1;
        // A background load asked after the at-once load in this frame goes with the old scene.
        DropBackground(fmt::format("the at-once load of '{}' replaces it", BuildName(index)));
        FreeDropped();
        // The new scene is fully built before Activate starts to destroy the old one.
        Activate(BuildNow(index), gameTime);
        return;
    }
    FreeDropped();
    // A held background load that is built and allowed activates now.
    std::shared_ptr<AsyncOperation> operation = mBackground;
    if (!operation || !operation->mBuilderRan || operation->mSlicesDone < operation->mBuild->mSlices.size() ||
        !operation->mAllowSceneActivation)
        return;
    // Released before activation, so a load started by waking objects becomes the new background
    // load instead of dropping this one. The local pointer keeps the operation alive.
    mBackground.reset();
    operation->mBuild.reset();
    Activate(std::move(operation->mScene), gameTime);
    // Set after Activate, so while the scene's objects wake the operation still reads 0.9 and not
    // done.
    operation->mProgress = 1.0f;
    operation->mIsDone = true;
}

// Destroys the objects of the active scene first, then the persistent ones. Both Scene instances
// stay in place, and mActive may be null if nothing was ever loaded.
void SceneManager::UnloadAll()
{
    DropBackground("the game is closing");
    FreeDropped();
    auto destroyScene = [](Scene* scene)
    {
        if (scene == nullptr) return;
        scene->mTearingDown = true;
        std::vector<GameObject*> roots = scene->mRoots;
        for (GameObject* root : roots)
            Lifecycle::DestroyObject(root);
    };
    destroyScene(mActive.get());
    destroyScene(mPersistent.get());
}

} // namespace eng
