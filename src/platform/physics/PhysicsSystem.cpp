#include "platform/physics/PhysicsSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <initializer_list>

namespace eng
{

struct PhysicsSystem::PendingEvent
{
    ContactEventType type;
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 relativeVelocity;
    Vec3 point;
    Vec3 normal;
};

PhysicsSystem::PhysicsSystem()
{
    mPending.reserve(64);
}

PhysicsSystem::~PhysicsSystem()
{
    // Components outliving the system (shutdown order) must not reach back into it.
    for (Collider* c : mColliders)
    {
        if (c->mWatched) c->transform()->Unwatch();
        c->mWatched = false;
        c->mHandle = nullptr;
        c->mOwner = nullptr;
        c->mLive = false;
    }
    for (Rigidbody* r : mBodies)
        r->mBody = nullptr;
}

PhysicsSystem& PhysicsSystem::Get()
{
    return Runtime::Current().Service<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Find()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<PhysicsSystem>() : nullptr;
}

namespace
{

// Colliders leave mostly soon after they came (a watched one leaves the every-step list right
// after joining it), so the search runs from the back.
void EraseFromBack(std::vector<Collider*>& list, const Collider* c)
{
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == c)
        {
            list.erase(list.begin() + std::ptrdiff_t(i));
            return;
        }
}

} // namespace

void PhysicsSystem::Add(Collider* c)
{
    if (std::find(mColliders.begin(), mColliders.end(), c) != mColliders.end()) return;
    mColliders.push_back(c);
    if (!c->mWatched) mSyncedEveryStep.push_back(c);
}

void PhysicsSystem::Remove(Collider* c)
{
    if (c->mWatched) SetWatched(c, false);
    EraseFromBack(mSyncedEveryStep, c);
    EraseFromBack(mColliders, c);
}

void PhysicsSystem::SetWatched(Collider* c, bool watched)
{
    if (watched == c->mWatched) return;
    c->mWatched = watched;
    if (watched)
    {
        EraseFromBack(mSyncedEveryStep, c);
        c->transform()->Watch(this);
        // Synced once on joining: a change before the watch began was told to no one.
        OnTransformChanged(*c->transform());
        return;
    }
    c->transform()->Unwatch();
    if (c->mQueued) EraseFromBack(mChanged, c);
    c->mQueued = false;
    mSyncedEveryStep.push_back(c);
}

void PhysicsSystem::OnTransformChanged(Transform& transform)
{
    for (const auto& component : transform.gameObject()->components())
    {
        auto* c = dynamic_cast<Collider*>(component.get());
        if (c == nullptr || !c->mWatched || c->mQueued) continue;
        c->mQueued = true;
        mChanged.push_back(c);
    }
}

void PhysicsSystem::Add(Rigidbody* r)
{
    if (std::find(mBodies.begin(), mBodies.end(), r) == mBodies.end()) mBodies.push_back(r);
}

void PhysicsSystem::Remove(Rigidbody* r)
{
    mBodies.erase(std::remove(mBodies.begin(), mBodies.end(), r), mBodies.end());
}

void PhysicsSystem::RehomeColliders(const Transform* root)
{
    for (Collider* c : std::vector<Collider*>(mColliders))
        if (c->mLive && (c->transform() == root || c->transform()->IsChildOf(root)))
        {
            c->Rehome();
            c->RefreshSyncMode();
        }
}

void PhysicsSystem::OnBeforeFixedSteps()
{
    for (Rigidbody* r : mBodies)
        r->RestoreSteppedPose();
}

void PhysicsSystem::OnAfterFixedSteps(float alpha)
{
    for (Rigidbody* r : mBodies)
        r->ShowBlendedPose(alpha);
}

void PhysicsSystem::SyncColliders()
{
    for (Collider* c : mSyncEveryCollider ? mColliders : mSyncedEveryStep)
        c->SyncBeforeStep();
    // By index: a sync reads transforms only, but the list must stand a late notice all the same.
    for (size_t i = 0; i < mChanged.size(); ++i)
    {
        mChanged[i]->mQueued = false;
        if (!mSyncEveryCollider) mChanged[i]->SyncBeforeStep();
    }
    mChanged.clear();
}

void PhysicsSystem::OnFixedStep(float dt)
{
    for (Rigidbody* r : mBodies)
        r->PushPose();
    SyncColliders();
    mWorld.Step(dt);
    for (Rigidbody* r : mBodies)
        r->PullPose();
    // Kinematic children of a body the step moved (a seated rider's bones on the bike) go
    // with it in this step, not the next one.
    for (Rigidbody* r : mBodies)
        r->FollowTransform();
    Deliver();
}

namespace
{

// Every component on `object` (while it is live) hears about the contact, as the scripts of
// that engine expect; the list is copied first since a callback may add or destroy components.
template <typename F>
void ToEveryComponent(GameObject* object, const char* callback, std::vector<Ref<Component>>& scratch,
                      F&& call)
{
    if (!object || !object->IsLive()) return;
    scratch.clear();
    for (const auto& c : object->components())
        scratch.emplace_back(c.get());
    for (const Ref<Component>& ref : scratch)
        if (Component* c = ref.Get()) Lifecycle::Guard(c, callback, [&] { call(c); });
}

} // namespace

void PhysicsSystem::Deliver()
{
    mPending.clear();
    for (const ContactEvent& e : mWorld.Events())
    {
        auto* a = static_cast<Collider*>(e.a->userData);
        auto* b = static_cast<Collider*>(e.b->userData);
        if (!a || !b) continue;
        mPending.push_back(
            {e.type, Ref<Collider>(a), Ref<Collider>(b), e.relativeVelocity, e.point, e.normal});
    }
    std::vector<Ref<Component>> scratch;
    for (const PendingEvent& e : mPending)
    {
        for (int side = 0; side < 2; ++side)
        {
            Collider* self = side == 0 ? e.a.Get() : e.b.Get();
            Collider* other = side == 0 ? e.b.Get() : e.a.Get();
            if (!self || !other) break;
            GameObject* own = self->gameObject();
            GameObject* bodyObject =
                self->attachedRigidbody() ? self->attachedRigidbody()->gameObject() : nullptr;
            for (GameObject* target : {own, bodyObject == own ? nullptr : bodyObject})
            {
                switch (e.type)
                {
                case ContactEventType::TriggerEnter:
                    ToEveryComponent(target, "OnTriggerEnter", scratch,
                                     [&](Component* c) { c->OnTriggerEnter(other); });
                    break;
                case ContactEventType::TriggerExit:
                    ToEveryComponent(target, "OnTriggerExit", scratch,
                                     [&](Component* c) { c->OnTriggerExit(other); });
                    break;
                case ContactEventType::CollisionEnter:
                {
                    Collision hit;
                    hit.collider = other;
                    hit.rigidbody = other->attachedRigidbody();
                    hit.gameObject = other->gameObject();
                    hit.transform = other->transform();
                    hit.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
                    hit.point = e.point;
                    hit.normal = side == 0 ? e.normal : -e.normal;
                    ToEveryComponent(target, "OnCollisionEnter", scratch,
                                     [&](Component* c) { c->OnCollisionEnter(hit); });
                    break;
                }
                }
                // A callback may have destroyed either side.
                if (!e.a.Get() || !e.b.Get()) break;
            }
        }
    }
}

} // namespace eng
