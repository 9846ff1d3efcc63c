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
    for (auto& object : objects_)
        object->components_.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent)
{
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* object = owned.get();
    object->scene_ = this;
    objects_.push_back(std::move(owned));
    if (parent != nullptr && parent->gameObject()->scene() == this)
    {
        object->transform_.parent_ = parent;
        parent->children_.push_back(&object->transform_);
    }
    else
    {
        roots_.push_back(object);
        if (parent != nullptr) object->transform_.SetParent(parent, false);
    }
    Lifecycle::RefreshHierarchy(object);
    return object;
}

void Scene::ForEachObject(const std::function<void(GameObject*)>& visit) const
{
    std::function<void(GameObject*)> walk = [&](GameObject* object)
    {
        visit(object);
        for (Transform* child : object->transform()->children())
            walk(child->gameObject());
    };
    for (GameObject* root : roots_)
        walk(root);
}

void Scene::RemoveRoot(GameObject* object)
{
    auto it = std::find(roots_.begin(), roots_.end(), object);
    if (it != roots_.end()) roots_.erase(it);
}

int Scene::RootIndex(const GameObject* object) const
{
    auto it = std::find(roots_.begin(), roots_.end(), object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::SetRootIndex(GameObject* object, int index)
{
    RemoveRoot(object);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, object);
}

void Scene::MoveHierarchyTo(GameObject* root, Scene& target)
{
    std::vector<GameObject*> hierarchy;
    std::function<void(GameObject*)> collect = [&](GameObject* o)
    {
        hierarchy.push_back(o);
        for (Transform* child : o->transform()->children())
            collect(child->gameObject());
    };
    collect(root);
    for (GameObject* o : hierarchy)
    {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        o->scene_ = &target;
    }
}

void Scene::CollectDestroyed(std::vector<std::unique_ptr<GameObject>>& graveyard)
{
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    auto split =
        std::stable_partition(objects_.begin(), objects_.end(), [](const auto& o) { return !o->destroyed_; });
    for (auto it = split; it != objects_.end(); ++it)
        graveyard.push_back(std::move(*it));
    objects_.erase(split, objects_.end());
}

// ---- SceneManager ----

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1))
{
    persistent_->woken_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::AddToBuild(std::string name, SceneBuilder builder)
{
    buildList_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) const
{
    for (size_t i = 0; i < buildList_.size(); ++i)
    {
        if (buildList_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& SceneManager::BuildName(int index) const
{
    if (index < 0 || index >= static_cast<int>(buildList_.size()))
        throw IndexError(
            fmt::format("scene build index {} is out of range ({} scenes)", index, buildList_.size()));
    return buildList_[static_cast<size_t>(index)].name;
}

Scene* SceneManager::TargetScene() const
{
    if (!buildTargets_.empty()) return buildTargets_.back();
    if (active_) return active_.get();
    return persistent_.get();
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
                               buildIndex, buildList_.size()));
        return;
    }
    DropBackground(fmt::format("the at-once load of '{}' replaces it", BuildName(buildIndex)));
    pendingAtOnce_ = buildIndex;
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

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
    {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded: the build list has {} scenes",
                               buildIndex, buildList_.size()));
        return nullptr;
    }
    const BuildEntry& entry = buildList_[static_cast<size_t>(buildIndex)];
    DropBackground(fmt::format("a new background load of '{}' replaces it", entry.name));
    auto operation = std::make_shared<AsyncOperation>();
    operation->sceneName_ = entry.name;
    operation->scene_ = std::make_unique<Scene>(entry.name, buildIndex);
    operation->build_ = std::make_unique<SceneBuild>(*operation->scene_);
    operation->builder_ = entry.builder;
    background_ = operation;
    return operation;
}

bool SceneManager::UnloadSceneAsync(std::string_view name)
{
    if (!background_ || background_->sceneName_ != name) return false;
    DropBackground("it was unloaded");
    return true;
}

void SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& operation)
{
    if (operation && operation == background_) DropBackground("it was cancelled");
}

void SceneManager::DropBackground(std::string_view reason)
{
    if (!background_) return;
    std::shared_ptr<AsyncOperation> operation = std::move(background_);
    Log::Warning(fmt::format("Scene manager: the background load of '{}' was dropped: {}",
                             operation->sceneName_, reason));
    // Nothing in a scene that never activated has woken, so it goes without callbacks.
    operation->cancelled_ = true;
    if (operation->build_) droppedBuilds_.push_back(std::move(operation->build_));
    if (operation->scene_) dropped_.push_back(std::move(operation->scene_));
}

void SceneManager::FreeDropped()
{
    droppedBuilds_.clear();
    dropped_.clear();
}

void SceneManager::RunWithTarget(Scene* scene, const std::function<void()>& work)
{
    buildTargets_.push_back(scene);
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        Log::Error(fmt::format("Building scene '{}' failed: {}", scene->name(), error.what()));
    }
    buildTargets_.pop_back();
}

std::unique_ptr<Scene> SceneManager::BuildNow(int buildIndex)
{
    const BuildEntry& entry = buildList_[static_cast<size_t>(buildIndex)];
    auto scene = std::make_unique<Scene>(entry.name, buildIndex);
    SceneBuild build(*scene);
    RunWithTarget(scene.get(), [&] { entry.builder(build); });
    for (size_t i = 0; i < build.slices_.size(); ++i)
        RunWithTarget(scene.get(), [&] { build.slices_[i](); });
    return scene;
}

void SceneManager::StepBackgroundLoad()
{
    // Held here: a drop from inside the build must not free the builder while it runs.
    std::shared_ptr<AsyncOperation> operation = background_;
    if (!operation || operation->isDone_) return;
    AsyncOperation& op = *operation;
    if (!op.builderRan_)
    {
        op.builderRan_ = true;
        RunWithTarget(op.scene_.get(), [&] { op.builder_(*op.build_); });
    }
    else if (op.slicesDone_ < op.build_->slices_.size())
    {
        RunWithTarget(op.scene_.get(), [&] { op.build_->slices_[op.slicesDone_](); });
        ++op.slicesDone_;
    }
    else
    {
        return; // built; waiting for activation
    }
    if (op.cancelled_) return;
    size_t total = 1 + op.build_->slices_.size();
    size_t done = 1 + op.slicesDone_;
    // Exactly 0.9 once built, whatever the rounding of the fraction: scripts wait for 0.9.
    op.progress_ = done >= total ? 0.9f : 0.9f * static_cast<float>(done) / static_cast<float>(total);
}

bool SceneManager::HasPendingWork() const
{
    return pendingAtOnce_ >= 0 || background_ != nullptr;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene, double gameTime)
{
    if (active_)
    {
        // Everything of the old scene goes; Refs into it read as null from here on.
        std::vector<GameObject*> roots = active_->roots_;
        for (GameObject* root : roots)
            Lifecycle::DestroyObject(root);
        std::unique_ptr<Scene> old = std::move(active_);
        if (Runtime* runtime = Runtime::CurrentOrNull())
        {
            std::vector<std::unique_ptr<GameObject>> dead;
            old->hasDestroyed_ = true;
            old->CollectDestroyed(dead);
            for (auto& object : dead)
                runtime->AddToGraveyard(std::move(object));
        }
    }
    active_ = std::move(scene);
    active_->woken_ = true;
    active_->activationTime_ = gameTime;
    std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* root : roots)
    {
        if (root->IsAlive()) Lifecycle::RefreshHierarchy(root);
    }
}

void SceneManager::ProcessActivations(double gameTime)
{
    if (pendingAtOnce_ >= 0)
    {
        int index = pendingAtOnce_;
        pendingAtOnce_ = -1;
        // A background load asked after the at-once load in this frame goes with the old scene.
        DropBackground(fmt::format("the at-once load of '{}' replaces it", BuildName(index)));
        FreeDropped();
        Activate(BuildNow(index), gameTime);
        return;
    }
    FreeDropped();
    // A held background load that is built and allowed activates now.
    std::shared_ptr<AsyncOperation> operation = background_;
    if (!operation || !operation->builderRan_ || operation->slicesDone_ < operation->build_->slices_.size() ||
        !operation->allowSceneActivation_)
        return;
    background_.reset();
    operation->build_.reset();
    Activate(std::move(operation->scene_), gameTime);
    operation->progress_ = 1.0f;
    operation->isDone_ = true;
}

void SceneManager::UnloadAll()
{
    DropBackground("the game is closing");
    FreeDropped();
    auto destroyScene = [](Scene* scene)
    {
        if (scene == nullptr) return;
        std::vector<GameObject*> roots = scene->roots_;
        for (GameObject* root : roots)
            Lifecycle::DestroyObject(root);
    };
    destroyScene(active_.get());
    destroyScene(persistent_.get());
}

} // namespace eng
