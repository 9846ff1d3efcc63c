#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <vector>

namespace eng
{

// Bullet's discrete world whose per-step loops over every collision object (bounds refresh,
// kinematic velocities, the two island passes) visit only the objects that can move. A town
// holds over a thousand static colliders that rest for good, and Bullet reads each of them four
// times a step to find nothing to do. Static objects here are always asleep and outside every
// island, so visiting only the others, in the world's own order, gives the same results bit for
// bit. Off, every loop is Bullet's own.
class MovingSetWorld : public btDiscreteDynamicsWorld
{
public:
    MovingSetWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* configuration);

    void SetVisitOnlyMoving(bool on) { mVisitOnlyMoving = on; }
    bool VisitsOnlyMoving() const { return mVisitOnlyMoving; }
    // Whether the kept set holds exactly the world's objects other than sleeping static ones.
    bool MovingSetMatchesWorld() const;
    // The objects that can move, in the world's order (rebuilt on each call).
    const std::vector<btCollisionObject*>& MovingInWorldOrder();

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    static bool Resting(const btCollisionObject* object);
    void Forget(btCollisionObject* object);

    std::vector<btCollisionObject*> mMoving;  // in the order they came
    std::vector<btCollisionObject*> mOrdered; // scratch: mMoving by world index
    bool mVisitOnlyMoving = true;
};

} // namespace eng
