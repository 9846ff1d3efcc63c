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
    Scene(std::string name, int buildIndex) : mName(std::move(name)), mBuildIndex(buildIndex) {}
    ~Scene();

    const std::string& name() const { return mName; }
    int buildIndex() const { return mBuildIndex; }
    // True once the scene has been activated and its objects woken.
    bool isLoaded() const { return mWoken; }
    double activationTime() const { return mActivationTime; }
    // True while the scene's objects are being destroyed as it is replaced or the game closes:
    // what they still do on the way out may find objects of the scene already gone.
    bool tearingDown() const { return mTearingDown; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return mRoots; }
    size_t objectCount() const { return mObjects.size(); }

    // Depth-first walk in hierarchy order, inactive objects included.
    void ForEachObject(const std::function<void(GameObject*)>& visit) const;

private:
    friend class Transform;
    friend class GameObject;
    friend class Lifecycle;
    friend class SceneManager;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject* object);

    void AddRoot(GameObject* object) { mRoots.push_back(object); }
    void RemoveRoot(GameObject* object);
    int RootIndex(const GameObject* object) const;
    void SetRootIndex(GameObject* object, int index);
    void MoveHierarchyTo(GameObject* root, Scene& target);
    // Hands over the memory of destroyed objects.
    void CollectDestroyed(std::vector<std::unique_ptr<GameObject>>& graveyard);

    std::string mName;
    int mBuildIndex = -1;
    bool mWoken = false;
    double mActivationTime = 0.0; // game time at activation
    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<GameObject*> mRoots;
    bool mHasDestroyed = false;
    bool mTearingDown = false;
};

// Builders fill a scene in slices, so a background load spreads its work over frames.
class SceneBuild
{
public:
    explicit SceneBuild(Scene& scene) : mScene(scene) {}
    Scene& scene() { return mScene; }
    // Queues a piece of construction work; each runs in its own load step.
    void Slice(std::function<void()> work) { mSlices.push_back(std::move(work)); }

private:
    friend class SceneManager;
    Scene& mScene;
    std::vector<std::function<void()>> mSlices;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

// A background scene load: progress runs to kHeldProgress while building, holds there until
// activation is allowed, then the scene activates at the end of a frame and the load reports done.
class AsyncOperation
{
public:
    static constexpr float kHeldProgress = 0.9f;

    float progress() const { return mProgress; }
    bool isDone() const { return mIsDone; }
    bool allowSceneActivation() const { return mAllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { mAllowSceneActivation = allow; }
    const std::string& sceneName() const { return mSceneName; }
    bool cancelled() const { return mCancelled; }

private:
    friend class SceneManager;
    std::string mSceneName;
    float mProgress = 0.0f;
    bool mIsDone = false;
    bool mAllowSceneActivation = true;
    bool mCancelled = false;
    // Construction state.
    std::unique_ptr<Scene> mScene;
    std::unique_ptr<SceneBuild> mBuild;
    SceneBuilder mBuilder;
    size_t mSlicesDone = 0;
    bool mBuilderRan = false;
};

// The build list and the loaded scenes. Scripts reach it through the static calls.
class SceneManager
{
public:
    SceneManager();
    ~SceneManager();

    // Build list.
    void AddToBuild(std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(mBuildList.size()); }
    int BuildIndexOf(std::string_view name) const; // -1 when absent
    const std::string& BuildName(int index) const;

    Scene* activeScene() const { return mActive.get(); }
    Scene* persistentScene() const { return mPersistent.get(); }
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
    const AsyncOperation* backgroundLoad() const { return mBackground.get(); }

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

    std::vector<BuildEntry> mBuildList;
    std::unique_ptr<Scene> mActive;
    std::unique_ptr<Scene> mPersistent;
    std::vector<Scene*> mBuildTargets;
    int mPendingAtOnce = -1;
    std::shared_ptr<AsyncOperation> mBackground;
    // Scenes of dropped loads; freed at the end of the frame, since a drop can come from code
    // running inside that scene's build.
    std::vector<std::unique_ptr<Scene>> mDropped;
    std::vector<std::unique_ptr<SceneBuild>> mDroppedBuilds;
};

} // namespace eng
