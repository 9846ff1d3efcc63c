#pragma once

#include "platform/engine/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng
{

// One loaded scene: it owns every object in it; roots are kept in builder order.
class Scene
{
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // True once the scene has been activated and its objects woken.
    bool isLoaded() const { return woken_; }
    double activationTime() const { return activationTime_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // Depth-first walk in hierarchy order, inactive objects included.
    void ForEachObject(const std::function<void(GameObject*)>& visit) const;

private:
    friend class Transform;
    friend class GameObject;
    friend class Lifecycle;
    friend class SceneManager;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* object);

    void AddRoot(GameObject* object) { roots_.push_back(object); }
    void RemoveRoot(GameObject* object);
    int RootIndex(const GameObject* object) const;
    void SetRootIndex(GameObject* object, int index);
    void MoveHierarchyTo(GameObject* root, Scene& target);
    // Hands over the memory of destroyed objects.
    void CollectDestroyed(std::vector<std::unique_ptr<GameObject>>& graveyard);

    std::string name_;
    int buildIndex_ = -1;
    bool woken_ = false;
    double activationTime_ = 0.0; // game time at activation
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    bool hasDestroyed_ = false;
};

// Builders fill a scene in slices, so a background load spreads its work over frames.
class SceneBuild
{
public:
    explicit SceneBuild(Scene& scene) : scene_(scene) {}
    Scene& scene() { return scene_; }
    // Queues a piece of construction work; each runs in its own load step.
    void Slice(std::function<void()> work) { slices_.push_back(std::move(work)); }

private:
    friend class SceneManager;
    Scene& scene_;
    std::vector<std::function<void()>> slices_;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

// A background scene load: progress runs to 0.9 while building, holds there until activation
// is allowed, then the scene activates at the end of a frame and the load reports done.
class AsyncOperation
{
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }
    bool cancelled() const { return cancelled_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool isDone_ = false;
    bool allowSceneActivation_ = true;
    bool cancelled_ = false;
    // Construction state.
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneBuild> build_;
    SceneBuilder builder_;
    size_t slicesDone_ = 0;
    bool builderRan_ = false;
};

// The build list and the loaded scenes. Scripts reach it through the static calls.
class SceneManager
{
public:
    SceneManager();
    ~SceneManager();

    // Build list.
    void AddToBuild(std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int BuildIndexOf(std::string_view name) const; // -1 when absent
    const std::string& BuildName(int index) const;

    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    // The scene that new objects go into: one being built, else the active one.
    Scene* TargetScene() const;

    // At most one background load exists. An at-once load, or a new background load, drops the
    // one held (logged): the load reads cancelled, and what it built is freed at the end of the
    // frame without ever waking. An at-once load asked in a frame wins over any background load of
    // that frame, whichever was asked first.

    // Replaces the active scene at the end of this frame. Unknown names log an error.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Null (logged) for a scene outside the build list, which leaves a running load alone.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Drops the background load of `name` if it has not activated yet, with all it built.
    bool UnloadSceneAsync(std::string_view name);
    // Drops `operation` if it is the running background load; anything else is a no-op.
    void CancelLoad(const std::shared_ptr<AsyncOperation>& operation);
    // The running background load, or null.
    const AsyncOperation* backgroundLoad() const { return background_.get(); }

    // Runtime hooks.
    void StepBackgroundLoad();                // one bounded slice per real frame
    void ProcessActivations(double gameTime); // end of frame: at-once loads, held loads released
    bool HasPendingWork() const;
    void UnloadAll();

private:
    struct BuildEntry
    {
        std::string name;
        SceneBuilder builder;
    };

    std::unique_ptr<Scene> BuildNow(int buildIndex);
    void RunWithTarget(Scene* scene, const std::function<void()>& work);
    void Activate(std::unique_ptr<Scene> scene, double gameTime);
    void DropBackground(std::string_view reason);
    void FreeDropped();

    std::vector<BuildEntry> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Scene*> buildTargets_;
    int pendingAtOnce_ = -1;
    std::shared_ptr<AsyncOperation> background_;
    // Scenes of dropped loads; freed at the end of the frame, since a drop can come from code
    // running inside that scene's build.
    std::vector<std::unique_ptr<Scene>> dropped_;
    std::vector<std::unique_ptr<SceneBuild>> droppedBuilds_;
};

} // namespace eng
