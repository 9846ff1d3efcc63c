#include "platform/physics/MovingSetWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <new>

namespace eng
{

namespace
{

// Bullet's two island passes over the world's objects, over the moving ones only. Resting
// static objects keep what Bullet's passes would give them each step (no island, companion -2,
// a full hit fraction): they were given it when they joined the world.
class MovingSetIslands : public btSimulationIslandManager
{
public:
    explicit MovingSetIslands(MovingSetWorld& world) : mWorld(world) {}

    void updateActivationState(btCollisionWorld* collisionWorld, btDispatcher* dispatcher) override
    {
        if (!mWorld.VisitsOnlyMoving())
        {
            btSimulationIslandManager::updateActivationState(collisionWorld, dispatcher);
            return;
        }
        int index = 0;
        for (btCollisionObject* object : mWorld.MovingInWorldOrder())
        {
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(btScalar(1.0));
        }
        initUnionFind(index);
        findUnions(dispatcher, collisionWorld);
    }

    void storeIslandActivationState(btCollisionWorld* collisionWorld) override
    {
        if (!mWorld.VisitsOnlyMoving())
        {
            btSimulationIslandManager::storeIslandActivationState(collisionWorld);
            return;
        }
        int index = 0;
        for (btCollisionObject* object : mWorld.MovingInWorldOrder())
        {
            if (!object->isStaticOrKinematicObject())
            {
                object->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
                object->setCompanionId(-1);
                ++index;
            }
            else
            {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
            }
        }
    }

private:
    MovingSetWorld& mWorld;
};

} // namespace

MovingSetWorld::MovingSetWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                               btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
{
    // The base made its own island manager and frees whichever it owns, through the virtual
    // destructor, with Bullet's allocator.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* memory = btAlignedAlloc(sizeof(MovingSetIslands), 16);
    m_islandManager = new (memory) MovingSetIslands(*this);
    // Room for a level's moving things from the start: agents joining the world as they come
    // near the bike then allocate nothing.
    mMoving.reserve(256);
    mOrdered.reserve(256);
}

bool MovingSetWorld::Resting(const btCollisionObject* object)
{
    return object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING;
}

void MovingSetWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
{
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (Resting(object))
    {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(btScalar(1.0));
    }
    else
    {
        mMoving.push_back(object);
    }
}

void MovingSetWorld::Forget(btCollisionObject* object)
{
    auto it = std::find(mMoving.begin(), mMoving.end(), object);
    if (it != mMoving.end()) mMoving.erase(it);
}

void MovingSetWorld::removeCollisionObject(btCollisionObject* object)
{
    Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void MovingSetWorld::removeRigidBody(btRigidBody* body)
{
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

const std::vector<btCollisionObject*>& MovingSetWorld::MovingInWorldOrder()
{
    mOrdered.assign(mMoving.begin(), mMoving.end());
    std::sort(mOrdered.begin(), mOrdered.end(),
              [](const btCollisionObject* a, const btCollisionObject* b)
              { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
    return mOrdered;
}

bool MovingSetWorld::MovingSetMatchesWorld() const
{
    size_t moving = 0;
    for (int i = 0; i < m_collisionObjects.size(); ++i)
    {
        const btCollisionObject* object = m_collisionObjects[i];
        const bool kept = std::find(mMoving.begin(), mMoving.end(), object) != mMoving.end();
        if (kept == Resting(object)) return false;
        moving += kept ? 1 : 0;
    }
    return moving == mMoving.size();
}

void MovingSetWorld::updateAabbs()
{
    if (!mVisitOnlyMoving || m_forceUpdateAllAabbs)
    {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* object : MovingInWorldOrder())
        if (object->isActive()) updateSingleAabb(object);
}

void MovingSetWorld::saveKinematicState(btScalar timeStep)
{
    if (!mVisitOnlyMoving)
    {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    // Each body's velocity comes from its own two poses: the order of visits changes nothing.
    for (btCollisionObject* object : mMoving)
    {
        btRigidBody* body = btRigidBody::upcast(object);
        if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

} // namespace eng
