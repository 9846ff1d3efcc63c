/*
 * Runs the rigid-body simulation on top of Bullet: it owns bodies, colliders and wheels, steps
 * them, answers ray casts and turns Bullet's contact points into enter and exit events. Solid
 * colliders on a body are merged into that body's compound shape, while static colliders and
 * triggers enter Bullet as collision objects of their own. A step prepares the bodies, places
 * their triggers, runs the wheels, lets Bullet integrate, pulls back bodies that moved too far,
 * and last compares contact pairs with those of the step before. One layer matrix feeds pair
 * filtering, motion sweeps and wheel rays alike.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshRayCache.h"
#include "platform/physics/MovingSetWorld.h"
#include "platform/physics/RayShapes.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng
{

namespace
{

// What the pair filter needs to know about either kind of Bullet object. The defaults describe a
// static solid on layer 0: no body, not dynamic, not a trigger.
struct ObjectInfo
{
    int layer = 0;
    const PhysicsBody* body = nullptr;
    bool dynamic = false;
    bool trigger = false;
};

// The user index tells which class the untyped user pointer holds, so both must be set together
// when an object is made. A trigger carried by a body reports that body here, which lets the
// filter reject pairs between a body and its own triggers.
ObjectInfo InfoOf(const btCollisionObject* o)
{
    if (o->getUserIndex() == kObjectIsBody)
    {
        const auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
        return {b->Layer(), b, !b->IsKinematic(), false};
    }
    const auto* c = static_cast<const PhysicsCollider*>(o->getUserPointer());
    return {c->Layer(), c->Body(), false, c->IsTrigger()};
}

// Caps the ray's length so that an infinite maximum distance still gives a finite end point.
constexpr float kMaxRayLength = 100000.0f;
constexpr float kDefaultFriction = 0.6f;

} // namespace

// Decides which pairs Bullet looks at: the layer matrix, never two parts of one body, never two
// static things, and solid pairs only when one side is a dynamic body.
struct LayerPairFilter : btOverlapFilterCallback
{
    const PhysicsWorld* world = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Both sides must have a body for this to match: two static colliders share a null body
        // and are left to the test further down.
        if (a.body && a.body == b.body) return false;
        if (!world->LayersCollide(a.layer, b.layer)) return false;
        if (!a.body && !b.body) return false;
        // Kinematic bodies count as not dynamic, so a solid kinematic body passes through static
        // solids and other kinematic ones without contacts. A trigger on either side skips this
        // test, so a kinematic body still sets off a static trigger.
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        return true;
    }
};

// Members are destroyed in reverse order, so the world declared last goes first, while the solver,
// broadphase, dispatcher and configuration it points to still exist. Keep it last when adding
// members.
struct PhysicsWorld::Backend
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerPairFilter filter;
    std::unique_ptr<MovingSetWorld> world;
};

// The filter gets its world pointer and is installed before any object is added, because Bullet
// asks it about pairs as soon as objects overlap. Every layer collides with every other until
// SetLayerCollision clears a bit.
PhysicsWorld::PhysicsWorld() : mBackend(std::make_unique<Backend>())
{
    mBackend->filter.world = this;
    mBackend->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&mBackend->filter);
    mBackend->world = std::make_unique<MovingSetWorld>(&mBackend->dispatcher, &mBackend->broadphase,
                                                       &mBackend->solver, &mBackend->config);
    mBullet = mBackend->world.get();
    mBullet->setGravity(ToBt(mGravity));
    // Only moving objects need their bounds refreshed each step; static moves refresh their own.
    mBullet->setForceUpdateAllAabbs(false);
    // A moving object's bounds in the broadphase reach ahead of it along its motion (by the
    // object's half size), so a steadily moving car queries the town's static tree every few
    // steps instead of every step. Pairs are only candidates: contacts come from the shapes.
    mBackend->broadphase.m_prediction = 1.0f;
    mLayerMatrix.fill(kAllLayers);
    mCurrentPairs.reserve(256);
    mTrackedPairs.reserve(256);
    mNextTracked.reserve(256);
    mEvents.reserve(64);
}

// Bullet's world holds plain pointers to objects owned by the colliders and bodies, so they are
// taken out while both sides are still alive.
PhysicsWorld::~PhysicsWorld()
{
    for (auto& c : mColliders)
        RemoveStandalone(PhysicsKey(), c.get());
    for (auto& b : mBodies)
        if (b->mInWorld) mBullet->removeRigidBody(b->mBody.get());
}

// ---- layers -------------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        Log::Warning("Layer collision: layer out of range 0..31");
        return;
    }
    if (collide)
    {
        mLayerMatrix[a] |= 1u << b;
        mLayerMatrix[b] |= 1u << a;
    }
    else
    {
        mLayerMatrix[a] &= ~(1u << b);
        mLayerMatrix[b] &= ~(1u << a);
    }
}

void PhysicsWorld::SetStepSkipsRestingStatics(bool on)
{
    mBackend->world->SetVisitOnlyMoving(on);
}

bool PhysicsWorld::StepSkipsRestingStatics() const
{
    return mBackend->world->VisitsOnlyMoving();
}

bool PhysicsWorld::SkippedObjectsAllRest() const
{
    return mBackend->world->MovingSetMatchesWorld();
}

// Layers wrap into 0..31 here instead of being refused as in SetLayerCollision: 33 reads row 1.
// The mask keeps both the array index and the shift in range.
bool PhysicsWorld::LayersCollide(int a, int b) const
{
    return (mLayerMatrix[a & 31] >> (b & 31)) & 1u;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const
{
    return mLayerMatrix[layer & 31];
}

void PhysicsWorld::SetGravity(const Vec3& g)
{
    mGravity = g;
    mBullet->setGravity(ToBt(g));
    // Bullet keeps a gravity on each rigid body besides the world's, so a change is followed by a
    // pass over all bodies.
    for (auto& b : mBodies)
        b->ApplyMassProperties();
}

// ---- bodies -------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::CreateBody(const BodyDesc& desc)
{
    std::unique_ptr<PhysicsBody> body(new PhysicsBody());
    body->mWorld = this;
    // Bodies, colliders and wheels draw from one counter, so an id is unique across the three and
    // a lower id means created earlier. Sorted attachment lists and ray tie-breaks rely on that.
    body->mId = mNextId++;
    // Zero, negative, infinite and NaN masses all become 1. The comparison below then warns in
    // each of those cases, NaN included, since NaN differs from everything.
    body->mMass = desc.mass > 0.0f && std::isfinite(desc.mass) ? desc.mass : 1.0f;
    if (body->mMass != desc.mass) Log::Warning("Rigidbody mass must be positive; using 1");
    body->mDrag = std::max(desc.drag, 0.0f);
    body->mAngularDrag = std::max(desc.angularDrag, 0.0f);
    body->SetAirDrag(desc.airDrag);
    body->mUseGravity = desc.useGravity;
    body->mKinematic = desc.isKinematic;
    body->mLayer = std::clamp(desc.layer, 0, kLayerCount - 1);
    // A starting value equal to the inertia of a solid cube with 1 m edges, m(1 + 1)/12: a 12 kg
    // body gets 2 kg·m² about each axis.
    body->mInertia = Vec3(body->mMass / 6.0f);
    body->mCompound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(body->mMass, nullptr, body->mCompound.get(),
                                                  ToBt(body->mInertia));
    info.m_friction = kDefaultFriction;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = std::max(desc.sleepLinear, 0.0f);
    info.m_angularSleepingThreshold = std::max(desc.sleepAngular, 0.0f);
    body->mBody = std::make_unique<btRigidBody>(info);
    // The pointer goes to the heap object, not to the unique_ptr, so it stays valid when mBodies
    // grows and moves its elements.
    body->mBody->setUserPointer(body.get());
    body->mBody->setUserIndex(kObjectIsBody);
    // No gyroscopic term: it would fight the roll freeze's zero inverse inertia.
    body->mBody->setFlags(0);
    const Quat r = glm::normalize(desc.pose.rotation);
    body->mBody->setWorldTransform(ToBt(Pose{desc.pose.position, r}));
    body->mBody->setInterpolationWorldTransform(ToBt(Pose{desc.pose.position, r}));
    body->RebuildShape();
    mBodies.push_back(std::move(body));
    return mBodies.back().get();
}

// Colliders outlive their body: each is detached at its present world pose and becomes static
// there. Wheels also survive, without a body. All of this has to happen before the body is erased,
// since colliders, wheels and Bullet point to it.
void PhysicsWorld::DestroyBody(PhysicsBody* body)
{
    if (!body) return;
    // AttachCollider removes the collider from this very list, so the loop takes the last element
    // until none is left rather than iterating over a list that changes under it.
    while (!body->mSolid.empty())
    {
        PhysicsCollider* c = body->mSolid.back();
        AttachCollider(c, nullptr, c->WorldPose());
    }
    while (!body->mTriggers.empty())
    {
        PhysicsCollider* c = body->mTriggers.back();
        AttachCollider(c, nullptr, c->WorldPose());
    }
    // Catches colliders that belong to the body but sit in neither list: disabled solids, and
    // meshes refused on a dynamic body.
    for (auto& c : mColliders)
        if (c->mBody == body) AttachCollider(c.get(), nullptr, c->WorldPose());
    for (PhysicsWheel* w : body->mWheels)
        w->mBody = nullptr;
    body->mWheels.clear();
    body->ReleaseJoints();
    if (body->mInWorld) mBullet->removeRigidBody(body->mBody.get());
    mBodies.erase(std::remove_if(mBodies.begin(), mBodies.end(), [body](auto& b) { return b.get() == body; }),
                  mBodies.end());
}

// ---- colliders ----------------------------------------------------------------------------

namespace
{

// Copies the triangle indices as ints, leaving out triangles that point past the vertices, and
// builds Bullet's mesh shape over them. Bullet reads `indices` in place too, so the caller must
// keep that vector unchanged for as long as the shape lives.
std::unique_ptr<btCollisionShape> MakeMeshShape(PhysicsCollider& c, const ColliderDesc& d,
                                                std::vector<int>& indices,
                                                std::unique_ptr<btTriangleIndexVertexArray>& meshInterface)
{
    indices.clear();
    const size_t vertexCount = d.mesh ? d.mesh->vertices.size() : 0;
    size_t dropped = 0;
    if (d.mesh)
    {
        const auto& src = d.mesh->indices;
        // Stops before an incomplete last triangle: with 7 indices it takes those at 0 and 3, and
        // index 6 is left over and warned about below.
        for (size_t i = 0; i + 2 < src.size(); i += 3)
        {
            if (src[i] >= vertexCount || src[i + 1] >= vertexCount || src[i + 2] >= vertexCount)
            {
                ++dropped;
                continue;
            }
            indices.push_back(static_cast<int>(src[i]));
            indices.push_back(static_cast<int>(src[i + 1]));
            indices.push_back(static_cast<int>(src[i + 2]));
        }
        if (src.size() % 3 != 0)
            Log::Warning("Mesh collider " + std::to_string(c.Id()) + ": index count is not a multiple of 3");
    }
    if (dropped > 0)
        Log::Error("Mesh collider " + std::to_string(c.Id()) + ": dropped " + std::to_string(dropped) +
                   " triangles with out-of-range indices");
    if (indices.empty())
    {
        Log::Error("Mesh collider " + std::to_string(c.Id()) +
                   " has no valid triangles; it collides with nothing");
        // An empty compound keeps mShape non-null, so the collider can be added and removed like
        // others. TestMesh recognises it by its shape type before casting to a mesh shape.
        return std::make_unique<btCompoundShape>();
    }
    // Bullet reads the shared vertex array in place; the descriptor's shared_ptr keeps it alive.
    meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertexCount), const_cast<btScalar*>(&d.mesh->vertices[0].x),
        static_cast<int>(sizeof(Vec3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
    shape->setMargin(0.02f);
    if (d.meshScale != Vec3(1.0f)) shape->setLocalScaling(ToBt(d.meshScale));
    return shape;
}

} // namespace

// Builds the shape from a cleaned copy of the descriptor and stores the cleaned values back in
// mDesc, because the ray tests read their sizes from there and must agree with the Bullet shape.
// The attach at the end puts it into the simulation.
PhysicsCollider* PhysicsWorld::CreateCollider(const ColliderDesc& desc, PhysicsBody* body, const Pose& pose)
{
    std::unique_ptr<PhysicsCollider> c(new PhysicsCollider());
    c->mWorld = this;
    c->mId = mNextId++;
    c->mDesc = desc;
    c->mDesc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    const float r = std::max(std::fabs(desc.radius), 1e-3f);
    c->mDesc.radius = r;
    switch (desc.shape)
    {
    case ColliderShape::Box:
        c->mDesc.size = glm::max(glm::abs(desc.size), Vec3(2e-3f));
        c->mShape = std::make_unique<btBoxShape>(ToBt(c->mDesc.size * 0.5f));
        break;
    case ColliderShape::Sphere:
        c->mShape = std::make_unique<btSphereShape>(r);
        break;
    case ColliderShape::Capsule:
    {
        // Bullet's capsule height is the straight part alone, without the caps. Height 2 with
        // radius 0.5 gives a cylinder of 1; height 0.4 with the same radius gives 0, and the
        // stored height becomes 1, a sphere.
        const float cyl = std::max(desc.height - 2.0f * r, 0.0f);
        c->mDesc.height = cyl + 2.0f * r;
        c->mDesc.axis = std::clamp(desc.axis, 0, 2);
        if (c->mDesc.axis == 0)
            c->mShape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (c->mDesc.axis == 2)
            c->mShape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
            c->mShape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
    }
    case ColliderShape::Mesh:
        c->mShape = MakeMeshShape(*c, c->mDesc, c->mMeshIndices, c->mMeshInterface);
        break;
    }
    PhysicsCollider* raw = c.get();
    mColliders.push_back(std::move(c));
    AttachCollider(raw, body, pose);
    return raw;
}

// Moves a collider between bodies, or to and from standing alone, by undoing the old attachment
// completely before making the new one. `pose` is relative to `body`, or a world pose when `body`
// is null. Its tracked contact pairs are dropped, so no exit is reported for them and a pair that
// still touches begins anew.
void PhysicsWorld::AttachCollider(PhysicsCollider* c, PhysicsBody* body, const Pose& pose)
{
    if (!c) return;
    ForgetPairs(PhysicsKey(), c);
    if (PhysicsBody* old = c->mBody)
    {
        if (c->IsTrigger())
            old->mTriggers.erase(std::remove(old->mTriggers.begin(), old->mTriggers.end(), c),
                                 old->mTriggers.end());
        else
        {
            const auto it = std::find(old->mSolid.begin(), old->mSolid.end(), c);
            if (it != old->mSolid.end())
            {
                old->mSolid.erase(it);
                old->RebuildShape();
            }
        }
    }
    RemoveStandalone(PhysicsKey(), c);
    c->mBody = body;
    c->mLocalPose = Pose{pose.position, glm::normalize(pose.rotation)};
    // Sorting by id makes the lists follow creation order, whatever order colliders were attached
    // in. For solids the position in the list also serves as the child index that ColliderOf looks
    // up, so a change to mSolid has to be followed by RebuildShape.
    const auto byId = [](const PhysicsCollider* a, const PhysicsCollider* b) { return a->mId < b->mId; };
    if (body && c->IsTrigger())
    {
        body->mTriggers.insert(std::upper_bound(body->mTriggers.begin(), body->mTriggers.end(), c, byId), c);
        if (c->mEnabled && body->mSimulated) AddStandalone(PhysicsKey(), c);
    }
    else if (body)
    {
        if (c->Shape() == ColliderShape::Mesh && !body->IsKinematic())
        {
            Log::Warning("Mesh collider " + std::to_string(c->Id()) +
                         " on a dynamic body is not supported; it takes no part in the simulation");
            // The collider keeps its mBody and local pose but enters no list and no Bullet object,
            // so neither contacts nor rays find it.
            return;
        }
        if (c->mEnabled)
        {
            body->mSolid.insert(std::upper_bound(body->mSolid.begin(), body->mSolid.end(), c, byId), c);
            body->RebuildShape();
        }
    }
    else if (c->mEnabled)
        AddStandalone(PhysicsKey(), c);
}

void PhysicsWorld::DestroyCollider(PhysicsCollider* c)
{
    if (!c) return;
    // Detaching puts an enabled collider back into the Bullet world as a static one, so it has to
    // be removed again below before its memory goes.
    AttachCollider(c, nullptr, Pose{});
    RemoveStandalone(PhysicsKey(), c);
    ForgetPairs(PhysicsKey(), c);
    // Wheels remember the collider they last stood on. Clearing it and the grounded flag makes
    // GetContact return false until the next cast finds ground again.
    for (auto& w : mWheels)
        if (w->mHit.collider == c)
        {
            w->mHit.collider = nullptr;
            w->mGrounded = false;
        }
    mColliders.erase(
        std::remove_if(mColliders.begin(), mColliders.end(), [c](auto& p) { return p.get() == c; }),
        mColliders.end());
}

// Creates the Bullet object on first use and keeps it after removal for later use. Flags and
// activation are set on each entry, because the collider may have gained or lost a body since the
// last one.
void PhysicsWorld::AddStandalone(PhysicsKey, PhysicsCollider* c)
{
    if (c->mInWorld) return;
    if (!c->mObject)
    {
        c->mObject = std::make_unique<btCollisionObject>();
        c->mObject->setCollisionShape(c->mShape.get());
        c->mObject->setUserPointer(c);
        c->mObject->setUserIndex(kObjectIsCollider);
        c->mObject->setFriction(kDefaultFriction);
    }
    int flags = 0;
    if (c->mBody)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT; // carried along by its body
    else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c->mObject->setCollisionFlags(flags);
    // A collider on a body moves with it every step. A static one rests, as Bullet's own static
    // bodies do, so the world does not recompute its bounds each step; a move refreshes them.
    c->mObject->forceActivationState(c->mBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const btTransform t = ToBt(c->WorldPose());
    c->mObject->setWorldTransform(t);
    c->mObject->setInterpolationWorldTransform(t);
    // Group 1 and a mask of all bits play no part in the choice of pairs: an installed overlap
    // callback replaces Bullet's own group and mask test, so LayerPairFilter alone decides.
    mBullet->addCollisionObject(c->mObject.get(), 1, -1);
    c->mInWorld = true;
}

void PhysicsWorld::RemoveStandalone(PhysicsKey, PhysicsCollider* c)
{
    if (!c->mInWorld) return;
    mBullet->removeCollisionObject(c->mObject.get());
    c->mInWorld = false;
}

// The bounds are refreshed by hand because the world is told not to update those of resting
// objects. Without it a moved static collider would still be found at its old place by the
// broadphase.
void PhysicsWorld::PlaceStandalone(PhysicsKey, PhysicsCollider* c)
{
    if (!c->mInWorld) return;
    const btTransform t = ToBt(c->WorldPose());
    c->mObject->setWorldTransform(t);
    c->mObject->setInterpolationWorldTransform(t);
    mBullet->updateSingleAabb(c->mObject.get());
}

// Maps a contact point's child index to the solid collider at that position in the body's list. An
// index outside the list, such as -1, falls back to the first solid, and a body without solids
// gives null.
PhysicsCollider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const
{
    if (o->getUserIndex() == kObjectIsCollider) return static_cast<PhysicsCollider*>(o->getUserPointer());
    if (o->getUserIndex() == kObjectIsBody)
    {
        const auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(b->mSolid.size())) return b->mSolid[childIndex];
        return b->mSolid.empty() ? nullptr : b->mSolid.front();
    }
    return nullptr;
}

// ---- wheels -------------------------------------------------------------------------------

PhysicsWheel* PhysicsWorld::CreateWheel(PhysicsBody* body, const WheelSettings& settings, const Pose& mount)
{
    std::unique_ptr<PhysicsWheel> w(new PhysicsWheel());
    w->mWorld = this;
    w->mId = mNextId++;
    w->settings = settings;
    w->mExtension = settings.suspensionDistance;
    PhysicsWheel* raw = w.get();
    mWheels.push_back(std::move(w));
    AttachWheel(raw, body, mount);
    return raw;
}

// Leaves the old body before joining the new one, and both have their activation applied again
// since their wheel lists changed. The grounded flag is cleared because the last contact was found
// from the old mount; a null body just detaches.
void PhysicsWorld::AttachWheel(PhysicsWheel* w, PhysicsBody* body, const Pose& mount)
{
    if (!w) return;
    if (PhysicsBody* old = w->mBody)
    {
        old->mWheels.erase(std::remove(old->mWheels.begin(), old->mWheels.end(), w), old->mWheels.end());
        old->ApplyActivation();
    }
    w->mBody = body;
    w->mMount = Pose{mount.position, glm::normalize(mount.rotation)};
    w->mGrounded = false;
    if (body)
    {
        body->mWheels.insert(std::upper_bound(body->mWheels.begin(), body->mWheels.end(), w,
                                              [](const PhysicsWheel* a, const PhysicsWheel* b)
                                              { return a->mId < b->mId; }),
                             w);
        body->ApplyActivation();
    }
}

void PhysicsWorld::DestroyWheel(PhysicsWheel* w)
{
    if (!w) return;
    AttachWheel(w, nullptr, Pose{});
    mWheels.erase(std::remove_if(mWheels.begin(), mWheels.end(), [w](auto& p) { return p.get() == w; }),
                  mWheels.end());
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative steps. A
    // skipped step leaves the events and the step count as they were.
    if (!(dt > 0.0f) || !std::isfinite(dt))
    {
        Log::Warning("Physics step skipped: time step must be positive");
        return;
    }
    mLastDt = dt;
    for (auto& b : mBodies)
        b->PreStep(dt);
    // Triggers are separate Bullet objects that do not follow their body by themselves. They are
    // placed here so that the step finds contacts at the present pose, and once more after it,
    // when the body has moved and may have been pulled back.
    for (auto& b : mBodies)
        for (PhysicsCollider* t : b->mTriggers)
            PlaceStandalone(PhysicsKey(), t);
    // Runs before Bullet so that suspension and tyre impulses are part of the velocities this step
    // integrates.
    for (auto& b : mBodies)
        if (b->mSimulated && !b->mWheels.empty()) StepWheels(*b, dt);
    // Exactly one Bullet step of dt: no sub-steps, no interpolation.
    mBullet->stepSimulation(dt, 0, dt);
    for (auto& b : mBodies)
    {
        if (!b->mSimulated) continue;
        ClampFastMotion(*b);
        b->RemoveRollSpin();
        for (PhysicsCollider* t : b->mTriggers)
            PlaceStandalone(PhysicsKey(), t);
    }
    ++mStepCount;
    GatherEvents();
}

namespace
{

// Closest solid thing a body's sweep sphere meets, under the same pair rules as contacts.
struct BodySweep : btCollisionWorld::ClosestConvexResultCallback
{
    const btOverlapFilterCallback* filter = nullptr;
    btCollisionObject* self = nullptr;

    BodySweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}

    // Replaces Bullet's group and mask test. Objects without contact response are skipped, since a
    // trigger must not stop a body.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        return filter->needBroadphaseCollision(proxy, self->getBroadphaseHandle());
    }
};

} // namespace

// The wheel passes of one body, run before the Bullet step.
void PhysicsWorld::StepWheels(PhysicsBody& body, float dt)
{
    const bool apply = !body.mKinematic;
    const Pose pose = body.GetPose();
    // Only the strength of gravity matters to the wheels, as the weight of their own mass on the
    // tyre: 20 kg at 9.81 m/s² adds about 196 N to the load.
    const float g = glm::length(mGravity);
    for (PhysicsWheel* w : body.mWheels)
        w->CastSuspension(PhysicsKey(), pose, g, dt);
    if (apply)
    {
        for (PhysicsWheel* w : body.mWheels)
            w->ApplySuspension(PhysicsKey());
        for (PhysicsWheel* w : body.mWheels)
            w->ApplyBumpStop(PhysicsKey(), dt);
    }
    for (PhysicsWheel* w : body.mWheels)
        w->ApplyTyreFriction(PhysicsKey(), pose, apply, dt);
}

// Keeps a fast body from passing through thin obstacles: a sphere inside it is swept along the
// step's motion and the body is set back to the first touch. Only the position changes, not the
// velocity. Kinematic, inactive and sphereless bodies are left alone.
void PhysicsWorld::ClampFastMotion(PhysicsBody& body)
{
    if (body.mKinematic || body.mSweepRadius <= 0.0f || !body.mBody->isActive()) return;
    const btTransform& t = body.mBody->getWorldTransform();
    const Quat r = FromBt(t.getRotation());
    // Start from where the step began, with today's orientation: a translation-only sweep.
    const Vec3 to = FromBt(t.getOrigin()) + r * body.mSweepCentre;
    const Vec3 from = body.mPreCom + r * body.mSweepCentre;
    const Vec3 motion = to - from;
    const Vec3 localMotion = glm::abs(glm::inverse(r) * motion);
    // Motion is compared per axis in the body's own frame, so most slow steps can leave before the
    // costly sweep. A single axis at or above its limit is enough to go on.
    if (glm::all(glm::lessThan(localMotion, body.mSweepFreeMotion))) return;
    btSphereShape sphere(body.mSweepRadius);
    BodySweep cb(ToBt(from), ToBt(to));
    cb.filter = &mBackend->filter;
    cb.self = body.mBody.get();
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(to));
    mBullet->convexSweepTest(&sphere, a, b, cb, 0.0f);
    if (!cb.hasHit() || cb.m_closestHitFraction >= 1.0f) return;
    // Stop where the sphere touched; the shape around it now overlaps the obstacle and the next
    // step's contacts push it out and stop it.
    btTransform clamped = t;
    // Takes back the part of the motion after the touch: with 2 m moved and a hit at fraction
    // 0.25, the body goes back 1.5 m and keeps 0.5 m.
    clamped.setOrigin(t.getOrigin() - ToBt(motion * (1.0f - cb.m_closestHitFraction)));
    body.mBody->setWorldTransform(clamped);
    body.mBody->setInterpolationWorldTransform(clamped);
    mBullet->updateSingleAabb(body.mBody.get());
}

// ---- ray casts ----------------------------------------------------------------------------

// Walks Bullet's broadphase along the ray and tests each collider itself: closed forms for the
// primitives, Bullet's exact triangle test for meshes.
struct PhysicsWorld::RayQuery : btBroadphaseRayCallback
{
    const PhysicsWorld* world = nullptr;
    RaycastFilter filter;
    Vec3 origin{0.0f};
    Vec3 dir{0.0f};
    float maxDistance = 0.0f;
    // Distance of the nearest hit so far, starting at the maximum. It also bounds each later test,
    // so the search narrows as hits are found.
    float best = 0.0f;
    Vec3 bestNormal{0.0f};
    PhysicsCollider* bestCollider = nullptr;
    MeshRayCache* cache = nullptr; // the wheel's triangles near its last cast, when it has one
    float cacheReach = 0.0f;
    Vec3 cacheAhead{0.0f};

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kObjectIsCollider)
        {
            auto* c = static_cast<PhysicsCollider*>(o->getUserPointer());
            // The null check matters: static colliders have a null body, so without it a filter
            // that ignores no body would skip all of them.
            if (filter.ignoreBody && c->Body() == filter.ignoreBody) return true;
            Test(c, c->WorldPose());
        }
        else if (o->getUserIndex() == kObjectIsBody)
        {
            const auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
            if (b == filter.ignoreBody) return true;
            const Pose pose = b->GetPose();
            // A body's solids share one Bullet object, so each is tested here at the body's pose
            // combined with its local one.
            for (PhysicsCollider* c : b->mSolid)
                Test(c, pose * c->mLocalPose);
        }
        return true;
    }

    void Test(PhysicsCollider* c, const Pose& pose)
    {
        if (!((filter.layerMask >> c->Layer()) & 1u) || (c->IsTrigger() && !filter.hitTriggers)) return;
        const ColliderDesc& d = c->mDesc;
        float t = 0.0f;
        Vec3 n(0.0f);
        bool hit = false;
        if (d.shape == ColliderShape::Mesh)
            hit = TestMesh(c, pose, t, n);
        else
        {
            if (c->ContainsPoint(origin)) return; // a ray that starts inside a collider does not hit it
            const Quat inv = glm::inverse(pose.rotation);
            const Vec3 lo = inv * (origin - pose.position);
            const Vec3 ld = inv * dir;
            switch (d.shape)
            {
            case ColliderShape::Box:
                hit = rayshapes::RayBox(lo, ld, d.size * 0.5f, best, t, n);
                break;
            case ColliderShape::Sphere:
                hit = rayshapes::RaySphere(lo, ld, d.radius, best, t, n);
                break;
            case ColliderShape::Capsule:
                hit = rayshapes::RayCapsule(lo, ld, d.radius, 0.5f * d.height - d.radius, d.axis, best, t, n);
                break;
            case ColliderShape::Mesh:
                break;
            }
            n = pose.rotation * n;
        }
        // At equal distance the collider with the lower id wins, so the result does not depend on
        // the order the broadphase visits them in. With hits at 5 m on ids 7 and 3, id 3 is kept
        // either way.
        if (!hit || t > best || (t == best && bestCollider && bestCollider->Id() < c->Id())) return;
        best = t;
        bestNormal = n;
        bestCollider = c;
        // Tells the broadphase traversal to skip whatever lies beyond the nearest hit.
        m_lambda_max = best;
    }

    // The same triangle test and visiting order with or without the cache, so both give one hit.
    bool TestMesh(PhysicsCollider* c, const Pose& pose, float& t, Vec3& n)
    {
        if (c->mShape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false; // no valid triangles
        auto& shape = static_cast<btBvhTriangleMeshShape&>(*c->mShape);
        const btTransform world = ToBt(pose);
        const btTransform toLocal = world.inverse();
        const btVector3 from = toLocal * ToBt(origin);
        // The segment ends at the nearest hit so far, so the fraction found is a share of `best`,
        // not of the full ray: with best at 40 m a fraction of 0.25 means 10 m.
        const btVector3 to = toLocal * ToBt(origin + dir * best);
        ClosestTriangle closest(from, to);
        // When there is no cache, or Cast returns false, the whole mesh is searched. The travel
        // ahead is a direction, so it is only rotated into the mesh's frame, not moved.
        if (!cache ||
            !cache->Cast(*c, shape, from, to, cacheReach, toLocal.getBasis() * ToBt(cacheAhead), closest))
            shape.performRaycast(&closest, from, to);
        if (!closest.hit) return false;
        t = best * closest.m_hitFraction;
        n = glm::normalize(FromBt(world.getBasis() * closest.normal));
        if (glm::dot(n, dir) > 0.0f) n = -n; // meshes are two-sided: face the ray
        return true;
    }

    struct ClosestTriangle : btTriangleRaycastCallback
    {
        bool hit = false;
        btVector3 normal{0, 0, 0};

        ClosestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}

        btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int) override
        {
            hit = true;
            normal = hitNormalLocal;
            // Bullet takes the returned value as its new limit, so later triangles are reported
            // only when they are nearer.
            return hitFraction;
        }
    };
};

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           PhysicsRayHit& hit) const
{
    RaycastFilter filter;
    filter.layerMask = layerMask;
    return Raycast(origin, direction, maxDistance, filter, hit);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           const RaycastFilter& filter, PhysicsRayHit& hit) const
{
    return CastRay(origin, direction, maxDistance, filter, nullptr, 0.0f, Vec3(0.0f), hit);
}

bool PhysicsWorld::CastWheelRay(PhysicsKey, const Vec3& origin, const Vec3& direction, float maxDistance,
                                const RaycastFilter& filter, MeshRayCache& cache, float cacheReach,
                                const Vec3& cacheAhead, PhysicsRayHit& hit) const
{
    return CastRay(origin, direction, maxDistance, filter, mWheelContactCache ? &cache : nullptr, cacheReach,
                   cacheAhead, hit);
}

// Common path of all ray casts. The direction may have any length other than zero; invalid input
// counts as a miss, and on a miss `hit` is left untouched.
bool PhysicsWorld::CastRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                           const RaycastFilter& filter, MeshRayCache* cache, float cacheReach,
                           const Vec3& cacheAhead, PhysicsRayHit& hit) const
{
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance > 0.0f) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    RayQuery q;
    q.world = this;
    q.filter = filter;
    q.origin = origin;
    q.dir = direction / len;
    q.maxDistance = std::min(maxDistance, kMaxRayLength);
    q.cache = cache;
    q.cacheReach = cacheReach;
    q.cacheAhead = cacheAhead;
    q.best = q.maxDistance;
    for (int a = 0; a < 3; ++a)
    {
        // Bullet's box tests multiply by the inverse direction, so an axis without motion gets a
        // huge number instead of a division by zero. Direction (0, -2, 0) becomes (0, -1, 0), with
        // inverse -1 and sign 1 on y.
        q.m_rayDirectionInverse[a] = q.dir[a] == 0.0f ? BT_LARGE_FLOAT : 1.0f / q.dir[a];
        q.m_signs[a] = q.m_rayDirectionInverse[a] < 0.0f;
    }
    q.m_lambda_max = q.maxDistance;
    mBullet->getBroadphase()->rayTest(ToBt(origin), ToBt(origin + q.dir * q.maxDistance), q);
    if (!q.bestCollider) return false;
    hit.distance = q.best;
    hit.point = origin + q.dir * q.best;
    hit.normal = q.bestNormal;
    hit.collider = q.bestCollider;
    hit.body = q.bestCollider->Body();
    return true;
}

// ---- contact events -----------------------------------------------------------------------

void PhysicsWorld::ForgetPairs(PhysicsKey, const PhysicsCollider* c)
{
    mTrackedPairs.erase(std::remove_if(mTrackedPairs.begin(), mTrackedPairs.end(),
                                       [c](const ContactPair& p) { return p.a == c || p.b == c; }),
                        mTrackedPairs.end());
}

namespace
{

// By the time events are gathered the solver has already changed the velocities, so the speed of
// impact has to come from those kept before the step. A collider without a body counts as standing
// still.
Vec3 PreStepVelocity(const PhysicsCollider* c, const Vec3& point)
{
    const PhysicsBody* b = c->Body();
    if (!b) return Vec3(0.0f);
    return b->PreStepPointVelocity(point);
}

} // namespace

// Contact events of the last Bullet step: its manifold points become pairs of colliders, and the
// pairs are compared with those tracked from the step before.
void PhysicsWorld::GatherEvents()
{
    mEvents.clear();
    CollectContactPairs();
    MergeContactPairs();
    TrackContactPairs();
}

// One pair per manifold point between two enabled colliders, ordered trigger first, else by id.
void PhysicsWorld::CollectContactPairs()
{
    mCurrentPairs.clear();
    btDispatcher* dispatcher = mBullet->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        for (int j = 0; j < n; ++j)
        {
            const btManifoldPoint& pt = m->getContactPoint(j);
            PhysicsCollider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            PhysicsCollider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || !c0->mEnabled || !c1->mEnabled) continue;
            ContactPair p;
            p.trigger = c0->IsTrigger() || c1->IsTrigger();
            bool swap;
            // A fixed order gives a pair the same a and b every step, whichever way round Bullet
            // stores it. Solids 9 and 4 become a = 4, b = 9; if 9 is a trigger and 4 is not, a =
            // 9.
            if (p.trigger && c0->IsTrigger() != c1->IsTrigger())
                swap = c1->IsTrigger();
            else
                swap = c1->mId < c0->mId;
            p.a = swap ? c1 : c0;
            p.b = swap ? c0 : c1;
            p.aId = p.a->mId;
            p.bId = p.b->mId;
            // Bullet also keeps points that are near but still apart, with a positive distance.
            // They count as not touching, yet are kept, since they can hold an existing pair
            // alive.
            p.touching = pt.getDistance() <= 0.0f;
            p.depth = -pt.getDistance();
            p.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0.
            p.normal = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            mCurrentPairs.push_back(p);
        }
    }
}

// Sorts the points and merges those of one pair: touching if any point touches, deepest kept.
void PhysicsWorld::MergeContactPairs()
{
    std::sort(mCurrentPairs.begin(), mCurrentPairs.end(),
              [](const ContactPair& x, const ContactPair& y) { return x.Before(y); });
    // Compacts in place: `w` counts the pairs kept and never passes `r`. Two points of pair P at
    // depths 0.01 and 0.03 followed by one of Q leave two entries, P with the point and normal of
    // 0.03.
    size_t w = 0;
    for (size_t r = 0; r < mCurrentPairs.size(); ++r)
    {
        if (w == 0 || !mCurrentPairs[w - 1].Same(mCurrentPairs[r]))
        {
            mCurrentPairs[w++] = mCurrentPairs[r];
            continue;
        }
        ContactPair& keep = mCurrentPairs[w - 1];
        keep.touching = keep.touching || mCurrentPairs[r].touching;
        if (mCurrentPairs[r].depth > keep.depth)
        {
            keep.depth = mCurrentPairs[r].depth;
            keep.point = mCurrentPairs[r].point;
            keep.normal = mCurrentPairs[r].normal;
        }
    }
    mCurrentPairs.resize(w);
}

// A pair starts when it first touches and lasts while Bullet keeps its manifold points, which
// spares resting contacts from flickering in and out. Both lists are sorted, so one merge walk
// finds the pairs that began, lasted and ended.
void PhysicsWorld::TrackContactPairs()
{
    mNextTracked.clear();
    size_t i = 0, k = 0;
    while (i < mCurrentPairs.size() || k < mTrackedPairs.size())
    {
        const bool haveCur = i < mCurrentPairs.size();
        const bool haveOld = k < mTrackedPairs.size();
        // With A and B tracked and B and C current, A ends, B lasts and C begins. A lasting pair
        // is carried over from the current list even if no point touches any more, and reports
        // nothing.
        if (haveCur && haveOld && mCurrentPairs[i].Same(mTrackedPairs[k]))
        {
            mNextTracked.push_back(mCurrentPairs[i]);
            ++i;
            ++k;
        }
        else if (haveCur && (!haveOld || mCurrentPairs[i].Before(mTrackedPairs[k])))
            BeginPair(mCurrentPairs[i++]);
        else
            EndPair(mTrackedPairs[k++]);
    }
    // The new list was filled in sorted order, which the next step's walk needs. Swapping keeps
    // the memory of both vectors for reuse.
    std::swap(mTrackedPairs, mNextTracked);
}

// A new pair is tracked and reported once it touches, and for solids only when a dynamic body
// takes part.
void PhysicsWorld::BeginPair(const ContactPair& p)
{
    // A pair that is merely near is not tracked, so it comes back here as new in the next step and
    // is reported once it touches.
    if (!p.touching) return;
    const bool dynamicSide =
        (p.a->Body() && !p.a->Body()->IsKinematic()) || (p.b->Body() && !p.b->Body()->IsKinematic());
    if (!p.trigger && !dynamicSide) return;
    mNextTracked.push_back(p);
    ContactEvent e;
    e.type = p.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
    e.a = p.a;
    e.b = p.b;
    e.point = p.point;
    e.normal = p.normal;
    e.relativeVelocity = PreStepVelocity(p.a, p.point) - PreStepVelocity(p.b, p.point);
    mEvents.push_back(e);
}

// Only triggers report an end; a solid pair just stops being tracked.
void PhysicsWorld::EndPair(const ContactPair& p)
{
    if (!p.trigger) return;
    ContactEvent e;
    e.type = ContactEventType::TriggerExit;
    e.a = p.a;
    e.b = p.b;
    mEvents.push_back(e);
}

} // namespace eng
