/*
 * Creates, activates, searches and destroys scene objects. Construction is left to a scene, while
 * SetActive and AttachComponent record their change first and then let Lifecycle run the callbacks
 * that follow from it. The searches cover the active scene and then the persistent one, both taken
 * from the current runtime. Destruction is passed on to Lifecycle, and DontDestroyOnLoad moves a
 * root from its scene to the persistent one.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <fmt/format.h>

namespace eng
{

GameObject::GameObject(std::string name) : mName(std::move(name))
{
    // The transform is a member, not an entry in mComponents, so its owner is set here instead of
    // in AttachComponent.
    mTransform.mGameObject = this;
}

GameObject::~GameObject()
{
    // Components go first: their destructors may still look at the object.
    mComponents.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    Scene* scene = nullptr;
    // A parent decides the scene, so a child starts in the same one; the runtime's target scene is
    // used only without a parent.
    if (parent != nullptr)
        scene = parent->gameObject()->scene();
    else if (Runtime* runtime = Runtime::CurrentOrNull())
        scene = runtime->scenes().TargetScene();
    if (scene == nullptr)
        throw std::runtime_error("GameObject::Create: there is no scene to create '" + name + "' in");
    return scene->CreateObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const
{
    // One inactive ancestor is enough for false. The scene is not asked, so this can be true while
    // IsLive() is still false, as in a scene that has not woken.
    for (const Transform* t = &mTransform; t != nullptr; t = t->parent())
    {
        if (!t->gameObject()->mActiveSelf) return false;
    }
    return !mDestroyed;
}

void GameObject::SetActive(bool active)
{
    if (mDestroyed || mActiveSelf == active) return;
    mActiveSelf = active;
    // Needs the new mActiveSelf. Activating an object under a dormant parent runs no callbacks
    // yet; they follow when the parent goes live.
    Lifecycle::RefreshHierarchy(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint32_t callbackBits)
{
    if (mDestroyed) throw std::runtime_error("AddComponent on the destroyed object '" + mName + "'");
    // Stays valid after the move below, which hands over the pointer and leaves the component
    // where it is.
    Component* raw = component.get();
    raw->mGameObject = this;
    raw->mCallbackBits = callbackBits;
    mComponents.push_back(std::move(component));
    // Owner, callback bits and list entry must be in place by now: on a live object this runs
    // Awake and may put the component on the update lists at once.
    Lifecycle::OnComponentAdded(raw);
}

namespace
{
// Visits objects depth first, parents before children, until `visit` returns true, and reports
// whether it did. An inactive or destroyed object hides its whole subtree. A null scene counts as
// no match.
template <typename Visit>
bool WalkLive(const Scene* scene, const Visit& visit)
{
    if (scene == nullptr) return false;
    bool stop = false;
    std::function<void(GameObject*)> walk = [&](GameObject* object)
    {
        // The loops that call walk do not stop by themselves, so after a match each remaining call
        // returns here.
        if (stop || !object->activeSelf() || !object->IsAlive()) return;
        if (visit(object))
        {
            stop = true;
            return;
        }
        for (Transform* child : object->transform()->children())
            walk(child->gameObject());
    };
    for (GameObject* root : scene->roots())
        walk(root);
    return stop;
}

// The list is empty without a runtime, so the searches then find nothing. Entries are not checked
// here; the callers have to cope with a null scene.
std::vector<const Scene*> SearchOrder()
{
    std::vector<const Scene*> scenes;
    if (Runtime* runtime = Runtime::CurrentOrNull())
    {
        scenes.push_back(runtime->scenes().activeScene());
        scenes.push_back(runtime->scenes().persistentScene());
    }
    return scenes;
}
} // namespace

GameObject* GameObject::Find(std::string_view name)
{
    if (name.find('/') != std::string_view::npos)
    {
        // A path: the first part names a root.
        bool absolute = name.front() == '/';
        std::string_view rest = absolute ? name.substr(1) : name;
        size_t slash = rest.find('/');
        // "Car/Wheel/Hub" gives the root name "Car" and leaves "Wheel/Hub" for Transform::Find. A
        // leading slash makes no difference to that split.
        std::string_view rootName = rest.substr(0, slash);
        for (const Scene* scene : SearchOrder())
        {
            if (scene == nullptr) continue;
            for (GameObject* root : scene->roots())
            {
                // Several roots may share the name; one where the rest of the path leads nowhere,
                // or to an inactive object, does not end the search.
                if (root->name() != rootName || !root->activeSelf()) continue;
                Transform* found = root->transform()->Find(rest.substr(slash + 1));
                if (found != nullptr && found->gameObject()->activeInHierarchy()) return found->gameObject();
            }
        }
        return nullptr;
    }
    GameObject* result = nullptr;
    for (const Scene* scene : SearchOrder())
    {
        if (WalkLive(scene,
                     [&](GameObject* o)
                     {
                         if (o->name() != name) return false;
                         result = o;
                         return true;
                     }))
            break;
    }
    return result;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    GameObject* result = nullptr;
    for (const Scene* scene : SearchOrder())
    {
        if (WalkLive(scene,
                     [&](GameObject* o)
                     {
                         if (o->tag() != tag) return false;
                         result = o;
                         return true;
                     }))
            break;
    }
    return result;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> result;
    for (const Scene* scene : SearchOrder())
    {
        WalkLive(scene,
                 [&](GameObject* o)
                 {
                     if (o->tag() == tag) result.push_back(o);
                     // Returning false keeps the walk going, so matches are gathered from the
                     // whole scene.
                     return false;
                 });
    }
    return result;
}

void Destroy(GameObject* object)
{
    Lifecycle::DestroyObject(object);
}

void Destroy(Component* component)
{
    // A transform cannot go without its object, so destroying it takes the object along.
    // DestroyComponent would refuse it with an error in the log.
    if (component != nullptr && component->gameObject() != nullptr &&
        component == component->gameObject()->transform())
    {
        Lifecycle::DestroyObject(component->gameObject());
        return;
    }
    Lifecycle::DestroyComponent(component);
}

void DontDestroyOnLoad(GameObject* object)
{
    Runtime* runtime = Runtime::CurrentOrNull();
    if (object == nullptr || runtime == nullptr || !object->IsAlive()) return;
    Transform* root = object->transform()->root();
    if (root != object->transform())
    {
        Log::Warning(
            fmt::format("DontDestroyOnLoad only works for root objects; '{}' has a parent", object->name()));
        return;
    }
    Scene* persistent = runtime->scenes().persistentScene();
    // An object that is already persistent needs no move.
    if (object->scene() == persistent || object->scene() == nullptr) return;
    // Done first, while object->scene() still names the old scene.
    object->scene()->RemoveRoot(object);
    object->scene()->MoveHierarchyTo(object, *persistent);
    persistent->AddRoot(object);
}

} // namespace eng
